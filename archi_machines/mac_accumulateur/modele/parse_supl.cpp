// parse_supl.cpp — the parser object, the token source, syntax errors and the analysis trace.
#include "parse_supl.h"

#include <charconv>
#include <cstring>
#include <iostream>

class_acc_parser* pacc_parser = nullptr;

static const char* const message_syntaxe = "ERREUR de syntaxe en ligne ";
static const char* const message_decodage = "  tentative de decodage de la chaine debutant par \"";
static const char* const message_etiquette = "  peut-etre est-ce une etiquette ne finissant pas par \":\" ?\n";
static const char* const message_end = "La fin de programme \"END\" est peut-etre manquante ?\n";

int class_acc_parser::parse(std::ostream& f)
{
    explain_param = 1;
    parse_os = &f;
    pacc_parser = this;
    const int resultat = accparse();
    pacc_parser = nullptr;
    return resultat;
}

int class_acc_parser::numero_ligne()
{
    return lineno();
}

String class_acc_parser::texte_jeton() const
{
    return String(plexer->YYText(), static_cast<std::size_t>(plexer->YYLeng()));
}

int acclex()
{
    return pacc_parser->plexer->yylex();
}

void accerror(const char*)
{
    String message_erreur = message_syntaxe + unslong2S(static_cast<uint32_t>(lineno())) + " :\n";
    const String jeton = pacc_parser->texte_jeton();
    if (!jeton.empty())
        message_erreur += message_decodage + jeton + "\"\n" + message_etiquette;
    else
        message_erreur += message_end;
    erreur_fatale(message_erreur);
}

void acc_debuger_law(int law, int sublaw, const char* explication, int explain, std::ostream& os)
{
    if (explain == 0)
        return;
    // The line is built whole, then written in one call and flushed at once, so that a run
    // that stops leaves every line written so far in the log. A line that outgrows the
    // buffer (an operand of several hundred characters) is built in a String instead.
    char tampon[256];
    char* fin = std::to_chars(tampon, tampon + 16, law).ptr;
    if (sublaw != 1) {
        *fin++ = ',';
        fin = std::to_chars(fin, fin + 16, sublaw).ptr;
    }
    static const char fleche[] = " --> ";
    std::memcpy(fin, fleche, sizeof fleche - 1);
    fin += sizeof fleche - 1;
    const std::size_t longueur = std::strlen(explication);
    if (longueur + 1 <= static_cast<std::size_t>(tampon + sizeof tampon - fin)) {
        std::memcpy(fin, explication, longueur);
        fin += longueur;
        *fin++ = '\n';
        os.write(tampon, fin - tampon);
    } else {
        const String ligne = String(tampon, fin) + explication + '\n';
        os.write(ligne.data(), static_cast<std::streamsize>(ligne.size()));
    }
    os.flush();
}
