#pragma once
#include <cstdint>

#include "KREditor/KREditorExport.h"

// Message documents of the controller link: every request and reply is one
// document of a registered type, holding numbered, typed fields.
//
// The codec is plain C-style code over malloc/free: no locks, no exceptions.
// It lives in the editor library only; the main program, the plug-in and the
// controller simulator link it from there, so the "current registry" below is
// one object for the whole process. The main program creates it once
// (docRegistryInit) and it is not changed afterwards.
//
// Results 1/0 mean success/failure; pointers are null for "none".

struct doc_registry;
struct document_type;
struct document;

// Value types of fields.
enum : uint32_t {
    DOC_VT_UINT32 = 0, // 4 bytes
    DOC_VT_INT32 = 1,  // 4 bytes
    DOC_VT_FLOAT = 2,  // 4 bytes, IEEE 754 single precision
    DOC_VT_TEXT = 3,   // zero-terminated bytes
    DOC_VT_BYTES = 4,  // byte block
    DOC_VT_UINT32_ARRAY = 5,
    DOC_VT_INT32_ARRAY = 6,
    DOC_VT_RECORDS_FIRST = 8, // 8 to 18: arrays of fixed-size records
    DOC_VT_RECORDS_LAST = 18,
};

// Largest item count of a byte block or an array: the count is kept in 16 bits.
inline constexpr uint32_t DOC_MAX_ITEMS = 0xFFFF;
// Largest document type id: the wire carries the id in one byte, bit 7 clear.
inline constexpr uint32_t DOC_MAX_TYPE_ID = 0x7F;

// Size of one item of a value type of 4 to 18 (bytes for 4, elements for 5
// and 6, records for 8 to 18); 0 for the others and for unknown types.
KREDITOR_API uint32_t docItemSize(uint32_t valueType);

// Registry of document types.
KREDITOR_API doc_registry* docRegistryInit(); // creates, makes current, defines all types
KREDITOR_API doc_registry* docRegistryGet();
KREDITOR_API void docRegistrySet(doc_registry* registry);
// Frees a registry and its types; the current registry becomes none when it
// was this one. The program never frees its registry; tests and tools may.
KREDITOR_API void docRegistryFree(doc_registry* registry);
KREDITOR_API int docRegistryTypeCount(const doc_registry* registry);
// The types in the order they were defined.
KREDITOR_API document_type* docRegistryTypeAt(const doc_registry* registry, int index);
KREDITOR_API document_type* docRegistryFind(const doc_registry* registry, uint32_t id);

// Defines the 64 document types of the controller link in the current registry.
KREDITOR_API void docDefineAllTypes();

// Document types. An id above DOC_MAX_TYPE_ID defines nothing.
KREDITOR_API document_type* docTypeDefine(const char* name, uint32_t id);
KREDITOR_API int docTypeAddField(document_type* type, const char* fieldName, uint32_t valueType, uint32_t fieldId);
KREDITOR_API const char* docTypeGetName(const document_type* type);
KREDITOR_API uint32_t docTypeGetId(const document_type* type);
KREDITOR_API int docTypeFieldCount(const document_type* type);
// The type's fields in the order they were added.
KREDITOR_API int docTypeFieldAt(const document_type* type, int index, const char** name, uint32_t* fieldId,
                                uint32_t* valueType);
KREDITOR_API void docTypeFree(document_type* type);

// Documents.
KREDITOR_API document* docCreate(uint32_t typeId);
KREDITOR_API const document_type* docGetType(const document* doc);
// Stores a copy of the value. Types 0 to 2 copy 4 bytes, type 3 a
// zero-terminated text (size unused); types 4 to 18 take size bytes and keep
// size / item size as the count. A count above DOC_MAX_ITEMS is refused.
KREDITOR_API int docSetField(document* doc, const char* name, const void* value, uint32_t size);
// Types 0 to 3: the stored 4 bytes or text. Types 4 to 18: the items, or
// none when the count is 0. The items start 8-byte aligned.
KREDITOR_API const void* docGetField(const document* doc, const char* name);
KREDITOR_API int docGetFieldCount(const document* doc, const char* name);
KREDITOR_API void docFree(document* doc);

// Wire form: a newly allocated byte string (free with docFreeBuffer).
KREDITOR_API unsigned char* docEncode(const document* doc, uint32_t* length);
// A new document, or none when the bytes are not a valid document of the
// current registry.
KREDITOR_API document* docDecode(const unsigned char* bytes, uint32_t length);
KREDITOR_API void docFreeBuffer(void* buffer);
