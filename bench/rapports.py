"""The benchmark scripts' figures (bench/lancer, bench/simulateur): the times of the rounds
that commun.sh's mesurer wrote, their medians and ratios, the instruction counts and peak
memories, and the targets. A script sets travail, its working folder, first."""
import functools
import glob
import json
import statistics

travail = None


# The times of each round, in ms, by command, the rounds in their order (the first one runs
# the commands in the order they were given). Read once.
@functools.lru_cache(maxsize=None)
def tours(nom):
    resultat = []
    for fichier in sorted(glob.glob(f"{travail}/{nom}.*.json"), key=lambda f: int(f.split(".")[-2])):
        with open(fichier) as f:
            resultat.append({r["command"]: [t * 1000 for t in r["times"]] for r in json.load(f)["results"]})
    return resultat


# The median of every time of every round, in ms, by command.
def medianes(nom):
    temps = {}
    for tour in tours(nom):
        for commande, t in tour.items():
            temps.setdefault(commande, []).extend(t)
    return {commande: statistics.median(t) for commande, t in temps.items()}


# a / b: the median over the rounds of the ratio of their medians in the round.
def rapport(nom, a, b):
    return statistics.median(statistics.median(tour[a]) / statistics.median(tour[b]) for tour in tours(nom))


def instructions(nom):
    with open(f"{travail}/{nom}.instr") as f:
        return int(f.read())


def memoire(nom):
    with open(f"{travail}/{nom}.mem") as f:
        return int(f.read())


cibles = []


def cible(texte, valeur, limite):
    cibles.append((texte, valeur, limite))


def afficher_cibles():
    print("\ncibles")
    for texte, valeur, limite in cibles:
        print(f"  {texte:50s} {valeur:6.2f}  (au plus {limite})  {'atteinte' if valeur <= limite else 'MANQUEE'}")
