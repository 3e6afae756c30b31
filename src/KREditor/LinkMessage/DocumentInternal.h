#pragma once
// Layout shared by the model and the wire codec; not part of the library's
// interface.
#include <cstdint>

#include "Document.h"

// Map from a 32-bit id to an owned value. Its iteration order is part of the
// wire form (fields are encoded in it): buckets in index order, each bucket
// in insertion order; the bucket count starts at 16 and doubles once the map
// holds more than three quarters of it, re-inserting in iteration order.
struct doc_map_entry {
    uint32_t key;
    void* value;
    doc_map_entry* next;
};

struct doc_map {
    int count;
    int bucketCount;
    doc_map_entry** heads;
    doc_map_entry** tails;
    void (*freeValue)(void*);
};

doc_map* docMapCreate(void (*freeValue)(void*));
// Replaces the value of an existing key (freeing the old one) or appends a
// new entry; 0 only when memory runs out (the value is then not taken).
int docMapPut(doc_map* map, uint32_t key, void* value);
void* docMapGet(const doc_map* map, uint32_t key);
void docMapFree(doc_map* map);

struct doc_field_def {
    char* name;
    uint32_t id;
    uint32_t valueType;
};

struct document_type {
    char* name;
    uint32_t id;
    doc_field_def* fields; // in the order they were added
    int fieldCount;
    int fieldCapacity;
};

struct doc_registry {
    doc_map* types;        // id -> document_type
    document_type** order; // definition order
    int count;
    int capacity;
};

// A stored field value: this header, then the value bytes (size of them)
// starting 8-byte aligned. count is the item count of value types 4 to 18.
struct doc_value {
    uint32_t size;
    uint16_t count;
    uint16_t reserved;
};
static_assert(sizeof(doc_value) == 8);

struct document {
    document_type* type;
    doc_map* values; // field id -> doc_value
};

inline unsigned char* docValueData(doc_value* value) { return reinterpret_cast<unsigned char*>(value + 1); }
inline const unsigned char* docValueData(const doc_value* value)
{
    return reinterpret_cast<const unsigned char*>(value + 1);
}
doc_value* docValueAlloc(uint32_t size, uint16_t count);
// Stores the value under the field id, replacing an earlier one; frees the
// value and answers 0 when it cannot be stored.
int docPutValue(document* doc, uint32_t fieldId, doc_value* value);

const doc_field_def* docTypeFindFieldById(const document_type* type, uint32_t fieldId);
