/* ecrire_log.c — the writing floors of the benchmark: writes the content of a log file that
   tarvik produced to another file, either in one write or one write per line (as tarvik
   writes and flushes each trace line).

     ecrire_log un     LOG COPIE
     ecrire_log lignes LOG COPIE                                                         */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int ecrire_tout(int fd, const char* texte, size_t n)
{
    while (n > 0) {
        const ssize_t ecrits = write(fd, texte, n);
        if (ecrits < 0)
            return -1;
        texte += ecrits;
        n -= (size_t)ecrits;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 4 || (strcmp(argv[1], "un") != 0 && strcmp(argv[1], "lignes") != 0)) {
        fprintf(stderr, "usage: ecrire_log un|lignes LOG COPIE\n");
        return 2;
    }
    const int source = open(argv[2], O_RDONLY);
    struct stat etat;
    if (source < 0 || fstat(source, &etat) != 0) {
        perror(argv[2]);
        return 1;
    }
    const size_t taille = (size_t)etat.st_size;
    char* texte = malloc(taille + 1);
    size_t lus = 0;
    while (texte != NULL && lus < taille) {
        const ssize_t n = read(source, texte + lus, taille - lus);
        if (n <= 0)
            break;
        lus += (size_t)n;
    }
    close(source);
    const int copie = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (texte == NULL || lus != taille || copie < 0) {
        perror(argv[3]);
        return 1;
    }
    int resultat = 0;
    if (strcmp(argv[1], "un") == 0) {
        resultat = ecrire_tout(copie, texte, taille);
    } else {
        size_t debut = 0;
        while (resultat == 0 && debut < taille) {
            const char* fin = memchr(texte + debut, '\n', taille - debut);
            const size_t longueur = fin != NULL ? (size_t)(fin - (texte + debut)) + 1 : taille - debut;
            resultat = ecrire_tout(copie, texte + debut, longueur);
            debut += longueur;
        }
    }
    free(texte);
    if (close(copie) != 0 || resultat != 0) {
        perror(argv[3]);
        return 1;
    }
    return 0;
}
