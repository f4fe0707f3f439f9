// flux_texte.h — text file streams with CR LF line ends, the system's text file convention.
//
// ofstream_texte writes every '\n' as the two bytes CR LF; ifstream_texte delivers a CR
// directly followed by LF as one '\n' and every other byte unchanged, so that files with
// either kind of line end read alike. An ifstream_texte on a folder starts failed, as on a
// missing file.
#ifndef BIBLIO_FLUX_TEXTE_H
#define BIBLIO_FLUX_TEXTE_H

#include <fstream>
#include <istream>
#include <ostream>
#include <streambuf>

#include "Stringpp.h"

class tampon_ecriture_crlf : public std::streambuf {
public:
    explicit tampon_ecriture_crlf(std::streambuf* destination) : internal_destination(destination) {}

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    std::streambuf* internal_destination;
};

class tampon_lecture_crlf : public std::streambuf {
public:
    explicit tampon_lecture_crlf(std::streambuf* source) : internal_source(source) {}

protected:
    int_type underflow() override;

private:
    std::streambuf* internal_source;
    char internal_caractere = 0;
};

class ofstream_texte : public std::ostream {
public:
    explicit ofstream_texte(const String& nom);
    bool is_open() const { return internal_fichier.is_open(); }
    // Flushes and closes the file; the stream's state then tells whether every byte was written.
    void close();

private:
    std::filebuf internal_fichier;
    tampon_ecriture_crlf internal_tampon;
};

class ifstream_texte : public std::istream {
public:
    explicit ifstream_texte(const String& nom);
    bool is_open() const { return internal_fichier.is_open(); }
    void close() { internal_fichier.close(); }

private:
    std::filebuf internal_fichier;
    tampon_lecture_crlf internal_tampon;
};

#endif
