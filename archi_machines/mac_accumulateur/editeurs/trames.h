// The base protocol shared by the language server and the debug adapter: each message is a
// block of headers, "Name: value" lines ended by CR LF, then an empty line, then exactly
// Content-Length bytes of body (JSON, read by the caller). Other headers are read and ignored.
//
// Guarantees of the reader, whatever the peer sends:
// - it never holds more than `taille_max` bytes of a body nor more than 8 KiB of a header
//   line: a larger body is read and dropped in slices, so that a 100 MB message costs no
//   memory and the stream stays in step for the next message;
// - a header block it cannot use (no Content-Length, a length that is not a decimal number,
//   a line without its colon) is refused with the reason, and reading goes on at the next
//   block; it never throws;
// - the end of the input, even in the middle of a block or a body, is `fin` (with the reason
//   when a message was cut).
// The writer writes one whole frame and flushes it, so that the peer never waits on a buffer.
#ifndef TRAMES_H
#define TRAMES_H

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace trames {

// Above this, a body is refused (read and dropped): a 10 MB document and its JSON escapes
// fit well under it.
constexpr std::size_t taille_max = 64u * 1024u * 1024u;

struct trame {
    enum class nature { message, refusee, fin };
    nature quoi = nature::fin;
    std::string corps;  // message: the body, exactly Content-Length bytes
    std::string raison;  // refusee, or fin in the middle of a message: one line, in French
};

trame lire_trame(std::istream& entree, std::size_t maximum = taille_max);

// False when the output failed (a closed pipe, a full disk): the caller stops.
bool ecrire_trame(std::ostream& sortie, std::string_view corps);

}  // namespace trames

#endif
