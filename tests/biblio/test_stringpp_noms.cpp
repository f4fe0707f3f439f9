// File names, variable names, letters, LaTeX text, and directory paths.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "Stringpp.h"
#include "capture_cerr.h"

namespace {

// Asks getcwd directly, so the tests have a reference value that does not pass through
// my_current_directory. A failing getcwd, for a path too long for the buffer among other reasons,
// gives the empty text.
String repertoire_courant()
{
    // 65536 bytes, final zero included, leave ample room for the 3000-character path built below.
    std::vector<char> tampon(1 << 16);
    return getcwd(tampon.data(), tampon.size()) ? String(tampon.data()) : String();
}

// Works in a fresh temporary directory and brings the process back to where it was.
class DansUnRepertoireTemporaire : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be read before the chdir below, since TearDown has no other way back.
        origine_ = repertoire_courant();
        // mkdtemp replaces the six X in place, so this has to be a writable array; afterwards it
        // holds the real name.
        char modele[] = "/tmp/stringpp_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(modele));
        ASSERT_EQ(0, chdir(modele));
        // Read back rather than copied from modele: if /tmp is a symbolic link, getcwd gives the
        // resolved path, and that is what the tests compare with.
        racine_ = repertoire_courant();
    }

    void TearDown() override
    {
        // Has to come first, while the process is still in the deepest directory. rmdir accepts
        // only an empty directory, so racine_ can go only after its descendants.
        remonter();
        EXPECT_EQ(0, chdir(origine_.c_str()));
        rmdir(racine_.c_str());
    }

    // Climbs back out of the nested directories one by one, removing them: their full path
    // may be too long for a single call.
    void remonter()
    {
        // Last entered, first removed: after each "..", the name just left is a direct child and a
        // short relative rmdir is enough.
        for (auto nom = descente_.rbegin(); nom != descente_.rend(); ++nom) {
            EXPECT_EQ(0, chdir(".."));
            EXPECT_EQ(0, rmdir(nom->c_str()));
        }
        // Without this, the call in TearDown would climb again after a test that has already
        // called remonter.
        descente_.clear();
    }

    // Makes a directory under the current one and enters it.
    bool descendre(const String& nom)
    {
        if (mkdir(nom.c_str(), 0700) != 0 || chdir(nom.c_str()) != 0)
            return false;
        // Recorded only once the directory is both made and entered, so descente_ matches the real
        // depth.
        descente_.push_back(nom);
        return true;
    }

    // Descends until the current directory's path is exactly that many characters long.
    bool descendre_jusqu_a(std::size_t longueur)
    {
        // Counts from racine_, so the process must be there, with descente_ empty, when this is
        // called.
        std::size_t actuelle = racine_.size();
        while (actuelle < longueur) {
            const std::size_t reste = longueur - actuelle;   // '/' plus the name
            // Names stop at 200 characters, under the usual limit of 255 for one component. From a
            // root of 20 to 1024, 1004 characters are missing: four steps of 201, then a name of
            // 199 with its '/'.
            std::size_t nom = std::min<std::size_t>(200, reste - 1);
            // With 202 left, a name of 200 would leave a single character, too few for '/' and a
            // name. Taking 199 leaves 2, which the next turn fills with a one-letter name.
            if (reste - 1 - nom == 1)                         // never leave room for '/' alone
                --nom;
            if (!descendre(String(nom, 'r')))
                return false;
            actuelle += nom + 1;
        }
        // A step never exceeds what is left, so this is false only when the starting path was
        // already too long.
        return actuelle == longueur;
    }

    String origine_;
    String racine_;
    std::vector<String> descente_;
};

} // namespace

TEST(Noms, SupressFilenameExtension)
{
    // A '/' after the last dot protects the name, as in "dir.d/prog", but a '\' there does not:
    // "dir.d\prog" becomes "dir". Two dots in a row inside a name, or a dot just before '\', leave
    // it whole.
    const struct { const char* nom; const char* attendu; } cas[] = {
        {"prog.acc", "prog"}, {"dir/prog.acc", "dir/prog"}, {"dir.d/prog", "dir.d/prog"},
        {"prog", "prog"}, {"prog.", "prog"}, {"a.tar.gz", "a.tar"}, {"a..b", "a..b"},
        {"..\\x", "..\\x"}, {".\\x", ".\\x"}, {".profile", ""}, {"dir.d\\prog", "dir"},
        {"", ""}, {".", ""}, {"..", "."}, {"dir/.x", "dir/"}, {"./prog", "./prog"},
        {"a/b.c/d.e", "a/b.c/d"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.attendu, supress_filename_extension(c.nom)) << c.nom;
}

TEST(Noms, NomsDeVariables)
{
    // The two checks differ only for names that begin with underscores: "_a" passes the second
    // alone. A trailing underscore fails both, even after a letter.
    const struct { const char* texte; bool simple, souligne_en_tete; } cas[] = {
        {"a", true, true}, {"Z", true, true}, {"ab1", true, true}, {"a_b", true, true},
        {"a__1", true, true}, {"a1", true, true}, {"_a", false, true}, {"__a", false, true},
        {"_1", false, true}, {"a_", false, false}, {"_", false, false}, {"1a", false, false},
        {"9", false, false}, {"a-b", false, false}, {"", false, false}, {"a\xe9", false, false},
        {"\xe9", false, false}, {"a b", false, false}, {"@", false, false},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(c.simple, checkvarname(c.texte)) << c.texte;
        EXPECT_EQ(c.souligne_en_tete, checkvarname_with_pre_underscore(c.texte)) << c.texte;
    }
}

TEST(Noms, LettresIso8859_1)
{
    // The codes sit on both sides of each change of answer. The accepted set is not simply
    // everything from 192 up: 215, 216, 247, 248 and 254 are refused, while 181 is accepted.
    const struct { int code; bool lettre; } cas[] = {
        {0, false}, {'1', false}, {64, false}, {65, true}, {90, true}, {91, false}, {96, false},
        {97, true}, {122, true}, {123, false}, {127, false}, {128, false}, {180, false},
        {181, true}, {182, false}, {191, false}, {192, true}, {214, true}, {215, false},
        {216, false}, {217, true}, {222, true}, {223, true}, {233, true}, {246, true},
        {247, false}, {248, false}, {249, true}, {253, true}, {254, false}, {255, true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.lettre, check_ISO_8859_1_alphabetical_letter(static_cast<char>(c.code))) << c.code;
}

TEST(Noms, LatexStringFilter)
{
    // Only '_' gains a backslash. One already present is neither doubled nor recognised as an
    // escape, so \_ becomes \\_.
    const struct { const char* texte; const char* attendu; } cas[] = {
        {"a_b_c", "a\\_b\\_c"}, {"", ""}, {"__", "\\_\\_"}, {"%&$#\\", "%&$#\\"}, {"\\_", "\\\\_"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.attendu, latex_String_filter(c.texte)) << c.texte;
}

TEST_F(DansUnRepertoireTemporaire, MyCurrentDirectoryEcritDesBarresObliques)
{
    EXPECT_EQ(racine_, my_current_directory());
    // On Linux '\' is an ordinary character in a file name, so this makes one directory, which the
    // result then shows as two levels.
    ASSERT_TRUE(descendre("a\\b"));
    EXPECT_EQ(racine_ + "/a/b", my_current_directory());
}

TEST_F(DansUnRepertoireTemporaire, MyCurrentDirectoryJusqua1024Caracteres)
{
    // Chosen: a path longer than 1024 characters gives the empty text.
    const struct { std::size_t longueur; bool lisible; } cas[] = {
        {1024, true}, {1025, false}, {3000, false},
    };
    for (const auto& c : cas) {
        ASSERT_TRUE(descendre_jusqu_a(c.longueur)) << c.longueur;
        // Checks the real length first, so that a wrong descent is not mistaken for a wrong answer
        // at the limit.
        ASSERT_EQ(c.longueur, repertoire_courant().size());
        EXPECT_EQ(c.lisible ? repertoire_courant() : String(), my_current_directory()) << c.longueur;
        remonter();
    }
}

TEST_F(DansUnRepertoireTemporaire, MyCurrentDirectoryDUnRepertoireSupprime)
{
    // Chosen: when getcwd fails the result is the empty text.
    ASSERT_EQ(0, mkdir("parti", 0700));
    // Entered without descendre, so descente_ stays empty and remonter does not try to climb out
    // of a directory that is gone.
    ASSERT_EQ(0, chdir("parti"));
    ASSERT_EQ(0, rmdir((racine_ + "/parti").c_str()));
    EXPECT_EQ("", my_current_directory());
}

TEST(Chemins, RelativeDirectoryPathEtSaTrace)
{
    // intermediaire holds what remains of the two paths once their common leading part is removed.
    // "/home/u/a/b" against "/home/u/x/y" leaves a/b and x/y; the two components of the reference
    // become "../..", followed by a/b. A relative target with an absolute reference comes back
    // unchanged.
    const struct { const char* cible; const char* base; const char* intermediaire; const char* attendu; } cas[] = {
        {"/home/u/tp/src", "/home/u/tp", "src|", "src"},
        {"/home/u/tp", "/home/u/tp/src", "|src", ".."},
        {"/home/u/a/b", "/home/u/x/y", "a/b|x/y", "../../a/b"},
        {"/a", "/b", "a|b", "../a"},
        {"/x", "/a/b/c", "x|a/b/c", "../../../x"},
        {"a/x", "a", "x|", "x"},
        {"lib/x", "/home/u", "lib/x|/home/u", "lib/x"},
        {"", "a", "|a", ""},
        // One ".." per '/' left in the reference, a trailing one included.
        {"/a/b", "/a/b/c/", "|c/", "../.."},
        // Identical paths skip the walk and its line.
        {"/home/u", "/home/u", nullptr, "."},
        // Chosen: paths that run out of components together are the same directory.
        {"a/b/", "a/b", "|", "."}, {"a/b", "a/b/", "|", "."}, {"a//", "a", "|", "."},
    };
    for (const auto& c : cas) {
        capture_cerr erreurs;
        EXPECT_EQ(c.attendu, relative_directory_path(c.cible, c.base)) << c.cible << " / " << c.base;
        String trace = String("demarrage ") + c.cible + "|" + c.base + "\n";
        if (c.intermediaire)
            trace += String("intermediaire: ") + c.intermediaire + "\n";
        trace += String("--> ") + c.attendu + "\n";
        EXPECT_EQ(trace, erreurs.prendre()) << c.cible << " / " << c.base;
    }
}

TEST_F(DansUnRepertoireTemporaire, RelativeDirectoryPathDepuisLeRepertoireCourant)
{
    capture_cerr erreurs;
    // An empty reference stands for the current directory, and the trace shows that directory in
    // its place.
    EXPECT_EQ("sous/rep", relative_directory_path(racine_ + "/sous/rep", ""));
    EXPECT_EQ("demarrage " + racine_ + "/sous/rep|" + racine_ + "\n"
              "intermediaire: sous/rep|\n"
              "--> sous/rep\n",
              erreurs.prendre());
    EXPECT_EQ(".", relative_directory_path(racine_, ""));
    EXPECT_EQ("demarrage " + racine_ + "|" + racine_ + "\n--> .\n", erreurs.prendre());
}
