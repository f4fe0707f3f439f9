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
    // The current parser for the grammar's actions, until the grammar returns or is left.
    struct parser_courant {
        explicit parser_courant(class_acc_parser* parser) { pacc_parser = parser; }
        ~parser_courant() { pacc_parser = nullptr; }
    } courant(this);
    return accparse();
}

int class_acc_parser::numero_ligne()
{
    return lineno();
}

String class_acc_parser::texte_jeton() const
{
    return String(plexer->YYText(), static_cast<std::size_t>(plexer->YYLeng()));
}

String* class_acc_parser::operande_jeton()
{
    internal_operande.assign(plexer->YYText(), static_cast<std::size_t>(plexer->YYLeng()));
    return &internal_operande;
}

String* class_acc_parser::operande_vide()
{
    internal_operande.clear();
    return &internal_operande;
}

acc_tpe_ligne* class_acc_parser::nouvelle_ligne(int tpe_ordre, int inst, const String& adresse)
{
    internal_ligne.clear();
    internal_ligne.emplace_back(numero_ligne(), tpe_ordre, inst, adresse);
    return &internal_ligne.back();
}

void class_acc_parser::ajouter_ligne(list_acc_tpe_ligne& lignes)
{
    lignes.splice(lignes.end(), internal_ligne);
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
    erreur_fatale(message_erreur, lineno());
}

// Writes n (0 or more) in decimal at fin; the end of what was written.
static char* ecrire_nombre(char* fin, int n)
{
    if (n >= 0 && n < 10) {
        *fin = static_cast<char>('0' + n);
        return fin + 1;
    }
    return std::to_chars(fin, fin + 16, n).ptr;
}

// The head of a trace line, "law --> " or "law,sublaw --> ", at fin (room for 40
// characters); the end of what was written.
static char* ecrire_tete(char* fin, int law, int sublaw)
{
    fin = ecrire_nombre(fin, law);
    if (sublaw != 1) {
        *fin++ = ',';
        fin = ecrire_nombre(fin, sublaw);
    }
    static const char fleche[] = " --> ";
    std::memcpy(fin, fleche, sizeof fleche - 1);
    return fin + sizeof fleche - 1;
}

// Writes the head, the text and a line end as one trace line. The line is built whole in
// a buffer on the stack; one that outgrows it (an operand of several hundred characters)
// is built in a String instead.
static void ecrire_ligne_trace(std::ostream& os, const char* tete, std::size_t longueur_tete, const char* texte,
                               std::size_t longueur_texte)
{
    char tampon[256];
    if (longueur_tete + longueur_texte + 1 <= sizeof tampon) {
        std::memcpy(tampon, tete, longueur_tete);
        std::memcpy(tampon + longueur_tete, texte, longueur_texte);
        tampon[longueur_tete + longueur_texte] = '\n';
        envoyer_ligne(os, tampon, longueur_tete + longueur_texte + 1);
    } else {
        const String ligne = String(tete, longueur_tete) + String(texte, longueur_texte) + '\n';
        envoyer_ligne(os, ligne.data(), ligne.size());
    }
}

void acc_debuger_law(int law, int sublaw, const char* explication, int explain, std::ostream& os)
{
    if (explain == 0)
        return;
    char tete[40];
    const char* fin = ecrire_tete(tete, law, sublaw);
    ecrire_ligne_trace(os, tete, static_cast<std::size_t>(fin - tete), explication, std::strlen(explication));
}

String ligne_trace(int law, int sublaw, const char* explication)
{
    char tete[40];
    return String(tete, ecrire_tete(tete, law, sublaw)) + explication + '\n';
}
