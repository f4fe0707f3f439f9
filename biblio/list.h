// list.h — the library's standard lists and the two generic helpers over them.
#ifndef BIBLIO_LIST_H
#define BIBLIO_LIST_H

#include <algorithm>
#include <list>

#include "Stringpp.h"

typedef std::list<String> list_String;
typedef std::list<int> list_int;

// True when an element of the list equals the item.
template <class T>
bool item_in(std::list<T>& liste, const T& item)
{
    return std::find(liste.begin(), liste.end(), item) != liste.end();
}

// A new array holding the list's elements in order (released by the caller with
// delete[]), or null for an empty list.
template <class T>
T* array_convert(std::list<T>& liste)
{
    if (liste.empty())
        return nullptr;
    T* tableau = new T[liste.size()];
    std::copy(liste.begin(), liste.end(), tableau);
    return tableau;
}

#endif
