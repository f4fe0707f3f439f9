#!/usr/bin/env python3
"""Times tarvik-lsp as an editor drives it: the diagnostics after a change in a 20,000-line
source, and a keystroke in a 2,000-line source (the change sent, its diagnostics received).
Not a test: a timing depends on the machine and its load.

  serveur_langage.py TARVIK_LSP DOSSIER

DOSSIER holds p20000/prog.acc and p2000/prog.acc (generer.py programme). Each change is sent
by range, as an editor sends it, and timed from its sending to the reception of the
diagnostics of its version; the figures are medians of many, in one run of the server.
Prints the medians and the targets (rapports.py)."""
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rapports  # noqa: E402


class Serveur:
    def __init__(self, programme):
        self.p = subprocess.Popen([programme], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.id = 0

    def envoyer(self, message):
        corps = json.dumps(message).encode()
        self.p.stdin.write(b"Content-Length: %d\r\n\r\n" % len(corps) + corps)

    def lire(self):
        longueur = None
        while True:
            ligne = self.p.stdout.readline()
            if not ligne:
                raise SystemExit("tarvik-lsp s'est arrete")
            ligne = ligne.strip()
            if not ligne:
                break
            nom, _, valeur = ligne.partition(b":")
            if nom.strip().lower() == b"content-length":
                longueur = int(valeur)
        corps = b""
        while len(corps) < longueur:
            corps += self.p.stdout.read(longueur - len(corps))
        return json.loads(corps)

    def requete(self, methode, parametres):
        self.id += 1
        self.envoyer({"jsonrpc": "2.0", "id": self.id, "method": methode, "params": parametres})
        while True:
            message = self.lire()
            if message.get("id") == self.id:
                return message

    def notifier(self, methode, parametres):
        self.envoyer({"jsonrpc": "2.0", "method": methode, "params": parametres})

    # Waits for the diagnostics of that version of the document.
    def diagnostics(self, version):
        while True:
            message = self.lire()
            if message.get("method") == "textDocument/publishDiagnostics" and message["params"]["version"] == version:
                return message["params"]["diagnostics"]

    def fermer(self):
        self.requete("shutdown", None)
        self.notifier("exit", None)
        self.p.stdin.close()
        if self.p.wait(timeout=30) != 0:
            raise SystemExit("tarvik-lsp : statut de sortie %d" % self.p.returncode)


def ouvrir(serveur, uri, texte):
    serveur.notifier("textDocument/didOpen",
                     {"textDocument": {"uri": uri, "languageId": "tarvik", "version": 1, "text": texte}})
    if serveur.diagnostics(1):
        raise SystemExit(uri + " : le source genere ne s'assemble pas")


def changer(serveur, uri, version, ligne, debut, fin, texte):
    serveur.notifier("textDocument/didChange", {
        "textDocument": {"uri": uri, "version": version},
        "contentChanges": [{"range": {"start": {"line": ligne, "character": debut},
                                      "end": {"line": ligne, "character": fin}}, "text": texte}]})


def main():
    programme, dossier = sys.argv[1], sys.argv[2]
    serveur = Serveur(programme)
    serveur.requete("initialize", {"processId": None, "rootUri": None, "capabilities": {}})
    serveur.notifier("initialized", {})

    # 20,000 lines: a mnemonic broken then mended in the middle of the source, in turn, so
    # that half the changes end in an error and half in none.
    uri = "file://" + dossier + "/p20000/prog.acc"
    with open(dossier + "/p20000/prog.acc") as f:
        lignes = f.read().split("\n")
    ouvrir(serveur, uri, "\n".join(lignes))
    cible_ligne = next(i for i in range(len(lignes) // 2, len(lignes)) if lignes[i].startswith("        LOAD $0300"))
    changements = []
    for version in range(2, 202):
        casse = version % 2 == 0
        debut = time.perf_counter()
        changer(serveur, uri, version, cible_ligne, 9, 10, "x" if casse else "O")
        diagnostics = serveur.diagnostics(version)
        changements.append((time.perf_counter() - debut) * 1000)
        if bool(diagnostics) != casse:
            raise SystemExit("diagnostics inattendus apres le changement %d : %s" % (version, diagnostics))

    # 2,000 lines: words typed inside a comment in the middle, one key at a time: the source
    # assembles after every key, so that each one costs a whole assembly.
    uri = "file://" + dossier + "/p2000/prog.acc"
    with open(dossier + "/p2000/prog.acc") as f:
        lignes = f.read().split("\n")
    ouvrir(serveur, uri, "\n".join(lignes))
    ligne = len(lignes) // 2
    while "/* compteur" not in lignes[ligne]:
        ligne += 1
    depart = lignes[ligne].index("/* compteur") + len("/* compteur")
    frappe = " une remarque tapee au clavier, une touche a la fois"
    touches = []
    version = 2
    for tour in range(10):
        colonne = depart
        for c in frappe:
            debut = time.perf_counter()
            changer(serveur, uri, version, ligne, colonne, colonne, c)
            diagnostics = serveur.diagnostics(version)
            touches.append((time.perf_counter() - debut) * 1000)
            if diagnostics:
                raise SystemExit("la frappe dans un commentaire donne des diagnostics : %s" % diagnostics)
            version += 1
            colonne += 1
        # The words taken away again, in one change.
        changer(serveur, uri, version, ligne, depart, colonne, "")
        serveur.diagnostics(version)
        version += 1
    serveur.fermer()

    m_changement = statistics.median(changements)
    m_touche = statistics.median(touches)
    print(f"tarvik-lsp, mediane de {len(changements)} changements et de {len(touches)} touches, en ms")
    print(f"  changement dans 20000 lignes, jusqu'aux diagnostics  {m_changement:8.2f}"
          f"  (min {min(changements):.2f}, max {max(changements):.2f})")
    print(f"  touche dans 2000 lignes, jusqu'aux diagnostics       {m_touche:8.2f}"
          f"  (min {min(touches):.2f}, max {max(touches):.2f})")
    rapports.cible("diagnostics apres un changement, 20000 lignes (ms)", m_changement, 50)
    rapports.cible("une touche, 2000 lignes (ms)", m_touche, 5)
    rapports.afficher_cibles()


main()
