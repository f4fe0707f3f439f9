// reserve_noeuds.h — the allocator of the program's line lists: list nodes carved from blocks
// of 64 KiB and recycled.
//
// A program holds one list node per source line; taking each from the system allocator,
// and giving each back at the end, cost more than building the line's record. Here a node
// is taken from a free list or carved from the current block, and a released node goes
// back on the free list. Blocks are kept until the process ends (a later program reuses
// their nodes), and stay reachable from the reserve. Single-threaded, like the parse.
// Builds with AddressSanitizer take every node from the system allocator, so that a node
// used after its release is still caught.
#ifndef MODELE_RESERVE_NOEUDS_H
#define MODELE_RESERVE_NOEUDS_H

#include <cstddef>
#include <memory>
#include <new>

// The nodes of one size and alignment.
template <std::size_t taille, std::size_t alignement>
class reserve_noeuds {
public:
    static void* prendre()
    {
        if (internal_libres != nullptr) {
            libre* noeud = internal_libres;
            internal_libres = noeud->suivant;
            return noeud;
        }
        if (internal_reste < taille_case)
            nouveau_bloc();
        void* noeud = internal_suivant;
        internal_suivant += taille_case;
        internal_reste -= taille_case;
        return noeud;
    }

    static void rendre(void* p)
    {
        internal_libres = new (p) libre{internal_libres};
    }

private:
    struct libre {
        libre* suivant;
    };
    // A node's place: its size rounded up to its alignment, large enough for a free-list link.
    static constexpr std::size_t alignement_case = alignement > alignof(libre) ? alignement : alignof(libre);
    static constexpr std::size_t taille_minimale = taille > sizeof(libre) ? taille : sizeof(libre);
    static constexpr std::size_t taille_case = (taille_minimale + alignement_case - 1) / alignement_case * alignement_case;
    static constexpr std::size_t taille_bloc = 65536;
    static_assert(taille_case <= taille_bloc - alignement_case, "a node must fit a block");
    static_assert(alignement_case <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks are aligned for operator new");

    // A block begins with the link to the previous block, so that every block stays reachable.
    static void nouveau_bloc()
    {
        char* bloc = static_cast<char*>(::operator new(taille_bloc));
        new (bloc) char*(internal_blocs);
        internal_blocs = bloc;
        internal_suivant = bloc + alignement_case;
        internal_reste = taille_bloc - alignement_case;
    }

    static inline libre* internal_libres = nullptr;
    static inline char* internal_blocs = nullptr;
    static inline char* internal_suivant = nullptr;
    static inline std::size_t internal_reste = 0;
};

// A stateless allocator: every instance serves from the same reserve, so lists using it can
// hand nodes to each other (splice, move). Arrays (n > 1) go to the system allocator.
template <typename T>
struct allocateur_noeuds {
    using value_type = T;

    allocateur_noeuds() = default;
    template <typename U>
    allocateur_noeuds(const allocateur_noeuds<U>&) noexcept
    {
    }

#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool par_reserve = false;
#else
    static constexpr bool par_reserve = true;
#endif

    T* allocate(std::size_t n)
    {
        if (!par_reserve || n != 1)
            return std::allocator<T>().allocate(n);
        return static_cast<T*>(reserve_noeuds<sizeof(T), alignof(T)>::prendre());
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if (!par_reserve || n != 1)
            std::allocator<T>().deallocate(p, n);
        else
            reserve_noeuds<sizeof(T), alignof(T)>::rendre(p);
    }
};

template <typename T, typename U>
bool operator==(const allocateur_noeuds<T>&, const allocateur_noeuds<U>&)
{
    return true;
}

template <typename T, typename U>
bool operator!=(const allocateur_noeuds<T>&, const allocateur_noeuds<U>&)
{
    return false;
}

#endif
