// flux_texte.cpp — CR LF text file streams.
#include "flux_texte.h"

#include <cerrno>
#include <cstring>
#include <ios>
#include <iterator>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ecriture_fichiers.h"

// The reserve leaves room for one line end per 16 characters; a text with more of them still
// converts, at the cost of a reallocation. "a\nb" gives the four bytes a, CR, LF, b. A CR already
// in front of a '\n' is kept, so "\r\n" comes out as CR CR LF.
String texte_crlf(const String& texte)
{
    String resultat;
    resultat.reserve(texte.size() + texte.size() / 16);
    for (char caractere : texte) {
        if (caractere == '\n')
            resultat += '\r';
        resultat += caractere;
    }
    return resultat;
}

tampon_ecriture_crlf::~tampon_ecriture_crlf()
{
    // A destructor has no result to give: a caller that must know whether the last bytes were
    // written calls fermer itself first.
    fermer();
}

bool tampon_ecriture_crlf::ouvrir(const String& nom)
{
    fermer();
    attacher(ouvrir_en_ecriture(nom), false);
    return est_ouvert();
}

bool tampon_ecriture_crlf::fermer()
{
    if (descripteur() < 0)
        return erreur() == 0;
    // Pending bytes go out while the descriptor is still open. The result is read from erreur()
    // alone, so a failed close is recorded there too.
    sync();
    if (::close(descripteur()) != 0)
        garder_erreur(errno);
    // The system may give the closed number to another file, so the buffer must let go of it here.
    detacher();
    return erreur() == 0;
}

tampon_lecture_crlf::~tampon_lecture_crlf()
{
    fermer();
}

bool tampon_lecture_crlf::ouvrir(const String& nom)
{
    fermer();
    int descripteur;
    if (ouvrir_fichier_ordinaire(nom, descripteur) != refus_lecture::aucun)
        return false;
    internal_fichier = descripteur;
    return true;
}

// The buffer takes ownership: the descriptor is closed by fermer, by the next ouvrir or by the
// destructor.
void tampon_lecture_crlf::ouvrir(int descripteur)
{
    fermer();
    internal_fichier = descripteur;
}

void tampon_lecture_crlf::fermer()
{
    if (internal_fichier >= 0)
        ::close(internal_fichier);
    internal_fichier = -1;
    // The held CR and the unread bytes belong to the old file; left in place, they would be
    // delivered at the head of the next one.
    internal_cr_retenu = false;
    setg(nullptr, nullptr, nullptr);
}

// A block is read whole and its CR LF pairs become LF. A CR that ends the block is held back
// and put in front of the next one; at the end of the file it is delivered as it is.
tampon_lecture_crlf::int_type tampon_lecture_crlf::underflow()
{
    if (internal_fichier < 0)
        return traits_type::eof();
    // A pass can yield nothing without being at the end: a read of a single CR is held back whole,
    // so another read must follow before anything is returned.
    for (;;) {
        const std::size_t retenu = internal_cr_retenu ? 1 : 0;
        if (retenu != 0)
            internal_bloc[0] = '\r';
        ssize_t lus;
        do
            lus = ::read(internal_fichier, internal_bloc + retenu, taille_bloc - retenu);
        while (lus < 0 && errno == EINTR);
        // An istream turns this exception into badbit; lire_fichier_texte, which reads the buffer
        // without a stream, catches it itself.
        if (lus < 0)
            throw std::ios_base::failure("tampon_lecture_crlf: read error", std::error_code(errno, std::generic_category()));
        internal_cr_retenu = false;
        std::size_t n = retenu + static_cast<std::size_t>(lus);
        // With "a\r" then "\nb" as two reads, the first pass delivers "a" and holds the CR; the
        // second sees "\r\nb" and delivers "\nb". At the end of the file lus is 0, so a CR put
        // back is no longer held and goes out.
        if (lus > 0 && internal_bloc[n - 1] == '\r') {
            internal_cr_retenu = true;
            --n;
        }
        // The bytes before the first CR stay where they are.
        const char* premier_cr = static_cast<const char*>(std::memchr(internal_bloc, '\r', n));
        char* fin = premier_cr != nullptr ? internal_bloc + (premier_cr - internal_bloc) : internal_bloc + n;
        // Compacts in place: fin never passes i, so no byte is overwritten before it has been
        // read.
        for (std::size_t i = static_cast<std::size_t>(fin - internal_bloc); i < n; ++i) {
            const char c = internal_bloc[i];
            // A CR last in the block is followed by the one held back, not by a LF.
            if (c == '\r' && i + 1 < n && internal_bloc[i + 1] == '\n')
                continue;
            *fin++ = c;
        }
        if (fin != internal_bloc) {
            setg(internal_bloc, internal_bloc, fin);
            return traits_type::to_int_type(internal_bloc[0]);
        }
        if (lus == 0)
            return traits_type::eof();
    }
}

ofstream_texte::ofstream_texte(const String& nom) : std::ostream(nullptr)
{
    // The base is built before internal_tampon exists, hence the null buffer at first, which sets
    // badbit. rdbuf clears the state, so the failure of ouvrir must be reported after it.
    rdbuf(&internal_tampon);
    if (!internal_tampon.ouvrir(nom))
        setstate(std::ios::failbit);
}

void ofstream_texte::close()
{
    flush();
    if (!internal_tampon.fermer())
        setstate(std::ios::failbit);
}

ifstream_texte::ifstream_texte(const String& nom) : std::istream(nullptr)
{
    rdbuf(&internal_tampon);
    if (!internal_tampon.ouvrir(nom))
        setstate(std::ios::failbit);
}

namespace {

// What the file's type says: aucun for a regular file.
refus_lecture refus_selon(const struct stat& etat)
{
    if (S_ISDIR(etat.st_mode))
        return refus_lecture::dossier;
    return S_ISREG(etat.st_mode) ? refus_lecture::aucun : refus_lecture::pas_un_fichier;
}

// Why a name could not be looked at or opened, from errno.
refus_lecture refus_selon_errno()
{
    return errno == ENOENT || errno == ENOTDIR ? refus_lecture::introuvable : refus_lecture::illisible;
}

}  // namespace

refus_lecture ouvrir_fichier_ordinaire(const String& nom, int& descripteur)
{
    return ouvrir_fichier_ordinaire(AT_FDCWD, nom, true, descripteur);
}

refus_lecture ouvrir_fichier_ordinaire(int dossier, const String& nom, bool suivre_liens, int& descripteur)
{
    // Set before any test, so that every refusal leaves -1 in descripteur.
    descripteur = -1;
    struct stat etat;
    if (fstatat(dossier, nom.c_str(), &etat, suivre_liens ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return refus_selon_errno();
    if (S_ISLNK(etat.st_mode))
        return refus_lecture::lien;
    refus_lecture refus = refus_selon(etat);
    if (refus != refus_lecture::aucun)
        return refus;
    // For a regular file the flag changes nothing.
    const int fichier = ::openat(dossier, nom.c_str(),
                                 O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (suivre_liens ? 0 : O_NOFOLLOW));
    // ELOOP means a link put there since the first look only when O_NOFOLLOW was given; when links
    // are followed it means a loop, reported as illisible.
    if (fichier < 0)
        return !suivre_liens && errno == ELOOP ? refus_lecture::lien : refus_selon_errno();
    // This second look is at the file actually opened, which another process can no longer swap.
    refus = fstat(fichier, &etat) != 0 ? refus_lecture::illisible : refus_selon(etat);
    if (refus != refus_lecture::aucun) {
        ::close(fichier);
        return refus;
    }
    descripteur = fichier;
    return refus_lecture::aucun;
}

refus_lecture lire_fichier_texte(const String& nom, String& texte)
{
    texte.clear();
    int fichier;
    const refus_lecture refus = ouvrir_fichier_ordinaire(nom, fichier);
    if (refus != refus_lecture::aucun)
        return refus;
    // From here the buffer owns the descriptor and closes it on both ways out.
    tampon_lecture_crlf tampon;
    tampon.ouvrir(fichier);
    try {
        texte.assign(std::istreambuf_iterator<char>(&tampon), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        texte.clear();
        return refus_lecture::illisible;
    }
    return refus_lecture::aucun;
}
