// execution.cpp — runs the real assembler in a folder of its own and reads back what it left.
#include "execution.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Removes the folders made by dossier_temporaire when the test program ends.
struct nettoyage_dossiers {
    std::vector<String> dossiers;
    ~nettoyage_dossiers()
    {
        // Passing an error_code keeps remove_all from throwing on a file system error; an
        // exception leaving this destructor would end the program.
        std::error_code erreur;
        for (const String& d : dossiers)
            fs::remove_all(d, erreur);
    }
};
nettoyage_dossiers nettoyage;

}  // namespace

String dossier_temporaire()
{
    String modele = (fs::temp_directory_path() / "tarvik_test_XXXXXX").string();
    // mkdtemp writes the final name into modele itself, which is why modele is what gets stored
    // and returned.
    const char* dossier = mkdtemp(&modele[0]);
    EXPECT_NE(nullptr, dossier);
    nettoyage.dossiers.push_back(modele);
    return modele;
}

String lire_fichier(const String& nom)
{
    // Binary mode keeps the bytes as written. A file that cannot be opened gives the empty text,
    // so a caller cannot tell it from an empty file.
    std::ifstream f(nom, std::ios::binary);
    std::ostringstream contenu;
    contenu << f.rdbuf();
    return contenu.str();
}

void ecrire_fichier(const String& nom, const String& contenu)
{
    std::ofstream f(nom, std::ios::binary | std::ios::trunc);
    f << contenu;
}

bool fichier_existe(const String& nom)
{
    return fs::exists(nom);
}

std::vector<String> bibliotheques_chargees(const String& rapport)
{
    std::vector<String> noms;
    std::size_t debut = 0;
    while ((debut = rapport.find("file=", debut)) != String::npos) {
        // Skips the five characters of "file=". In "file=libm.so.6 [0]" the name then runs up to
        // the space; if nothing follows it, substr stops at the end of the report.
        debut += 5;
        noms.push_back(rapport.substr(debut, rapport.find_first_of(" \n", debut) - debut));
    }
    return noms;
}

String programme_teste(const char* variable, const String& construit)
{
    const char* nomme = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    return nomme != nullptr && *nomme != '\0' ? String(nomme) : construit;
}

resultat_execution executer_tarvik(const std::vector<String>& arguments, const String& dossier,
                                   const reglages_execution& reglages)
{
    return executer_programme(programme_teste("TARVIK_PROGRAMME", TARVIK_PROGRAMME), arguments, dossier, {}, reglages);
}

resultat_execution executer_programme(const String& programme, const std::vector<String>& arguments,
                                      const String& dossier, const std::vector<String>& environnement,
                                      const reglages_execution& reglages)
{
    // Both files lie beside the folder, so a test that looks inside finds only what the program
    // left.
    const String sortie = dossier + "/../" + fs::path(dossier).filename().string() + ".sortie";
    const String erreur = dossier + "/../" + fs::path(dossier).filename().string() + ".erreur";
    // A closed pipe: its read end is closed here, before the program runs, and in the
    // program, which is given the write end alone.
    int tube[2] = {-1, -1};
    if (reglages.sortie == sortie_programme::tube_ferme) {
        // O_CLOEXEC closes the original descriptors at exec; the copy that dup2 puts on 1 does not
        // inherit the flag.
        EXPECT_EQ(0, pipe2(tube, O_CLOEXEC));
        close(tube[0]);
    }
    const pid_t enfant = fork();
    if (enfant == 0) {
        // These pointers lead into chemin and copies, which must stay alive and unchanged until
        // execv.
        std::vector<char*> argv;
        String chemin = programme;
        argv.push_back(&chemin[0]);
        std::vector<String> copies(arguments);
        for (String& a : copies)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        const int entree = open("/dev/null", O_RDONLY);
        const int fd_sortie = reglages.sortie == sortie_programme::pleine       ? open("/dev/full", O_WRONLY)
                              : reglages.sortie == sortie_programme::tube_ferme ? tube[1]
                                                                                 : open(sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int fd_erreur = open(erreur.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The files are opened before chdir, since dossier may be a relative path.
        if (entree < 0 || fd_sortie < 0 || fd_erreur < 0 || chdir(dossier.c_str()) != 0)
            _exit(127);
        dup2(entree, 0);
        dup2(fd_sortie, 1);
        dup2(fd_erreur, 2);
        // Ignored, the signal stays ignored in the program started (exec keeps it).
        signal(SIGPIPE, reglages.sigpipe_ignore ? SIG_IGN : SIG_DFL);
        alarm(reglages.secondes_max);
        // Done before the settings are added, so that a DISPLAY among them survives.
        unsetenv("DISPLAY");
        // putenv keeps the pointer and not a copy, so these strings too must last until execv.
        std::vector<String> affectations(environnement);
        for (String& affectation : affectations)
            putenv(&affectation[0]);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the destructors of global objects; a plain exit
        // would have this child delete the parent's temporary folders.
        _exit(127);
    }
    if (tube[1] >= 0)
        close(tube[1]);
    int etat = 0;
    waitpid(enfant, &etat, 0);
    // Death by a signal is reported as a shell does: SIGPIPE, 13, gives 141.
    resultat_execution r{WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat), lire_fichier(sortie),
                         lire_fichier(erreur)};
    std::remove(sortie.c_str());
    std::remove(erreur.c_str());
    return r;
}
