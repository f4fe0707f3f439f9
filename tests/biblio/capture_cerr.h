// Captures what is written on std::cerr while it lives.
#ifndef TESTS_BIBLIO_CAPTURE_CERR_H
#define TESTS_BIBLIO_CAPTURE_CERR_H

#include <iostream>
#include <sstream>
#include <string>

class capture_cerr {
public:
    capture_cerr() : ancien_(std::cerr.rdbuf(flux_.rdbuf())) {}
    ~capture_cerr() { std::cerr.rdbuf(ancien_); }
    capture_cerr(const capture_cerr&) = delete;
    capture_cerr& operator=(const capture_cerr&) = delete;

    // What has been written so far; the capture starts again empty.
    std::string prendre()
    {
        std::string texte = flux_.str();
        flux_.str(std::string());
        return texte;
    }

private:
    std::ostringstream flux_;
    std::streambuf* ancien_;
};

#endif
