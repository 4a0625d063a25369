#pragma once
#include "scenesmith/scene/zuImpId.h"

// Objects kept under identifiers: two lists in step, the identifiers in ascending order with no
// two equal, the object at index i filed under the identifier at index i. An equal key keeps the
// first object, which is how equal render state, trees and keys are shared.
#define ZU_FIELDS_zuImpSortedObjectPool(F)                                                                   \
    F(zuSmartPointer<zuImpIdList>, _identifierList, nullptr, .owned())                                       \
    F(zuSmartPointer<zuObjectList>, _elementList, nullptr, .owned())

class ZU_SCENESMITH_API zuImpSortedObjectPool : public zuObject {
    ZU_DECLARE_CLASS(zuImpSortedObjectPool, zuObject)
public:
    // The index of o's identifier; when an equal identifier is present nothing changes and its
    // index is returned (the count tells the cases apart). A null identifier, or one that equals
    // nothing (NaN), answers -1 and files nothing.
    int insert(zuObject* o, zuImpId* id);
    // Index of the equal identifier, or a negative number.
    int find(const zuImpId* id) const;
    bool contains(const zuImpId* id) const { return find(id) >= 0; }
    zuObject* get(const zuImpId* id) const;
    zuObject* get(int index) const;
    zuImpId* getIdentifier(int index) const;
    int getCount() const { return static_cast<int>(_identifierList->getCount()); }
    void remove(int index);
    void remove(const zuImpId* id);
    void removeAll();
};

template <class T> class zuImpSortedTObjectPool : public zuImpSortedObjectPool {
public:
    T* get(const zuImpId* id) const { return static_cast<T*>(zuImpSortedObjectPool::get(id)); }
    T* get(int index) const { return static_cast<T*>(zuImpSortedObjectPool::get(index)); }
    int insert(T* o, zuImpId* id) { return zuImpSortedObjectPool::insert(o, id); }
};

// A named pool class for one element class.
#define ZU_DECLARE_IMP_POOL(API, NAME, T)                                                                    \
    class API NAME : public zuImpSortedTObjectPool<T> {                                                      \
        ZU_DECLARE_CLASS_(NAME, zuImpSortedObjectPool, ZU_NO_FIELDS)                                         \
    };
#define ZU_IMPLEMENT_IMP_POOL(NAME) ZU_IMPLEMENT_CLASS_AS_(NAME, #NAME, nullptr, ZU_NO_FIELDS)
