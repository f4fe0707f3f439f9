// flux_texte.cpp — CR LF text file streams.
#include "flux_texte.h"

#include <sys/stat.h>

tampon_ecriture_crlf::int_type tampon_ecriture_crlf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    if (traits_type::to_char_type(c) == '\n'
        && traits_type::eq_int_type(internal_destination->sputc('\r'), traits_type::eof()))
        return traits_type::eof();
    return internal_destination->sputc(traits_type::to_char_type(c));
}

int tampon_ecriture_crlf::sync()
{
    return internal_destination->pubsync();
}

tampon_lecture_crlf::int_type tampon_lecture_crlf::underflow()
{
    int_type c = internal_source->sbumpc();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return c;
    if (traits_type::to_char_type(c) == '\r'
        && traits_type::eq_int_type(internal_source->sgetc(), traits_type::to_int_type('\n')))
        c = internal_source->sbumpc();
    internal_caractere = traits_type::to_char_type(c);
    setg(&internal_caractere, &internal_caractere, &internal_caractere + 1);
    return c;
}

ofstream_texte::ofstream_texte(const String& nom)
    : std::ostream(nullptr), internal_tampon(&internal_fichier)
{
    rdbuf(&internal_tampon);
    if (!internal_fichier.open(nom, std::ios::out | std::ios::trunc | std::ios::binary))
        setstate(std::ios::failbit);
}

void ofstream_texte::close()
{
    flush();
    if (!internal_fichier.close())
        setstate(std::ios::failbit);
}

ifstream_texte::ifstream_texte(const String& nom)
    : std::istream(nullptr), internal_tampon(&internal_fichier)
{
    rdbuf(&internal_tampon);
    // A folder opens but cannot be read: it is not opened.
    struct stat etat;
    if ((stat(nom.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode))
        || !internal_fichier.open(nom, std::ios::in | std::ios::binary))
        setstate(std::ios::failbit);
}
