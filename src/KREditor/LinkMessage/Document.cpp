/*
 * Keeps the in-memory model of the message documents: a registry of types, the field definitions
 * of each type, and documents holding one value block per field id. A registry must be current
 * before types are defined or documents created, since both work on the current one. Setting or
 * reading a field goes from its name through the type's definition to the id, and from the id to
 * the value in the document's map. The same kind of map owns the registry's types. Documents only
 * point at their type, so the registry has to outlive them.
 */
#include "Document.h"

#include <cstdlib>
#include <cstring>

#include "DocumentInternal.h"
#include "Logger.h"

namespace {

// The process-wide current registry: the editor library is the only copy of
// the codec, so the main program, the plug-in and the simulator share it.
doc_registry* g_currentRegistry = nullptr;

// Changing this changes the iteration order of the maps, and with it the order in which fields are
// encoded.
constexpr int kInitialBuckets = 16;

// The caller owns the copy and releases it with free; null means memory ran out.
char* CopyText(const char* text)
{
    size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(length));
    if (copy)
        std::memcpy(copy, text, length);
    return copy;
}

int BucketOf(const doc_map* map, uint32_t key)
{
    return static_cast<int>(key % static_cast<uint32_t>(map->bucketCount));
}

// The tail pointer keeps insertion order without walking the chain. The link is cleared first
// because Grow passes entries that still point into their old chain.
void AppendToBucket(doc_map_entry** heads, doc_map_entry** tails, int bucket, doc_map_entry* entry)
{
    entry->next = nullptr;
    if (tails[bucket])
        tails[bucket]->next = entry;
    else
        heads[bucket] = entry;
    tails[bucket] = entry;
}

// Doubles the buckets, taking the entries in iteration order. When memory
// runs out the map keeps its buckets: lookups stay right, only slower.
void Grow(doc_map* map)
{
    int newCount = map->bucketCount * 2;
    // Zeroed memory matters here: a null head and tail mark an empty bucket.
    auto** heads = static_cast<doc_map_entry**>(std::calloc(static_cast<size_t>(newCount), sizeof(doc_map_entry*)));
    auto** tails = static_cast<doc_map_entry**>(std::calloc(static_cast<size_t>(newCount), sizeof(doc_map_entry*)));
    if (!heads || !tails) {
        std::free(heads);
        std::free(tails);
        return;
    }
    for (int b = 0; b < map->bucketCount; ++b) {
        doc_map_entry* entry = map->heads[b];
        while (entry) {
            // Read before AppendToBucket clears the link. Going from 16 to 32 buckets, key 17
            // moves from bucket 1 to 17, while key 33 stays in bucket 1.
            doc_map_entry* next = entry->next;
            AppendToBucket(heads, tails, static_cast<int>(entry->key % static_cast<uint32_t>(newCount)), entry);
            entry = next;
        }
    }
    std::free(map->heads);
    std::free(map->tails);
    map->heads = heads;
    map->tails = tails;
    map->bucketCount = newCount;
}

// Adapts docTypeFree to the signature the map expects, which makes the registry's map the owner of
// its types.
void FreeTypeValue(void* type) { docTypeFree(static_cast<document_type*>(type)); }

const doc_field_def* FindFieldByName(const document_type* type, const char* name)
{
    for (int i = 0; i < type->fieldCount; ++i)
        if (std::strcmp(type->fields[i].name, name) == 0)
            return &type->fields[i];
    return nullptr;
}

// Later fields move down one place, so the order of adding survives. Only the name is freed, as it
// is the one thing a definition owns.
void RemoveField(document_type* type, int index)
{
    std::free(type->fields[index].name);
    for (int i = index + 1; i < type->fieldCount; ++i)
        type->fields[i - 1] = type->fields[i];
    --type->fieldCount;
}

// Types 0 to 3 have no item size and pass by the first test; 7 and anything above 18 are refused.
// docSetField divides by the item size and relies on this.
bool IsKnownValueType(uint32_t valueType) { return valueType <= DOC_VT_TEXT || docItemSize(valueType) != 0; }

// Null stands for an unknown field as well as for one not set in this document. The definition may
// be read only when a value is returned.
const doc_value* FindValue(const document* doc, const char* name, const doc_field_def** def)
{
    if (!doc || !name)
        return nullptr;
    *def = FindFieldByName(doc->type, name);
    if (!*def)
        return nullptr;
    return static_cast<const doc_value*>(docMapGet(doc->values, (*def)->id));
}

} // namespace

// ---- map ----

doc_map* docMapCreate(void (*freeValue)(void*))
{
    auto* map = static_cast<doc_map*>(std::calloc(1, sizeof(doc_map)));
    if (!map)
        return nullptr;
    map->bucketCount = kInitialBuckets;
    map->freeValue = freeValue;
    map->heads = static_cast<doc_map_entry**>(std::calloc(kInitialBuckets, sizeof(doc_map_entry*)));
    map->tails = static_cast<doc_map_entry**>(std::calloc(kInitialBuckets, sizeof(doc_map_entry*)));
    if (!map->heads || !map->tails) {
        std::free(map->heads);
        std::free(map->tails);
        std::free(map);
        return nullptr;
    }
    return map;
}

// The map owns the value once this returns 1; on 0 it still belongs to the caller.
int docMapPut(doc_map* map, uint32_t key, void* value)
{
    int bucket = BucketOf(map, key);
    for (doc_map_entry* entry = map->heads[bucket]; entry; entry = entry->next) {
        if (entry->key == key) {
            // Putting the same pointer again must not free it, or the entry would keep a dead
            // block.
            if (entry->value != value && map->freeValue)
                map->freeValue(entry->value);
            entry->value = value;
            return 1;
        }
    }
    auto* entry = static_cast<doc_map_entry*>(std::malloc(sizeof(doc_map_entry)));
    if (!entry)
        return 0;
    entry->key = key;
    entry->value = value;
    AppendToBucket(map->heads, map->tails, bucket, entry);
    // Twelve entries in 16 buckets compare 48 with 48 and stay; the thirteenth gives 52 and
    // doubles the buckets to 32.
    ++map->count;
    // More than 0.75 of the bucket count.
    if (static_cast<long long>(map->count) * 4 > static_cast<long long>(map->bucketCount) * 3)
        Grow(map);
    return 1;
}

void* docMapGet(const doc_map* map, uint32_t key)
{
    for (doc_map_entry* entry = map->heads[BucketOf(map, key)]; entry; entry = entry->next)
        if (entry->key == key)
            return entry->value;
    return nullptr;
}

// Without a free function the entries go but their values are left alone.
void docMapFree(doc_map* map)
{
    if (!map)
        return;
    for (int b = 0; b < map->bucketCount; ++b) {
        doc_map_entry* entry = map->heads[b];
        while (entry) {
            doc_map_entry* next = entry->next;
            if (map->freeValue)
                map->freeValue(entry->value);
            std::free(entry);
            entry = next;
        }
    }
    std::free(map->heads);
    std::free(map->tails);
    std::free(map);
}

// ---- registry ----

uint32_t docItemSize(uint32_t valueType)
{
    // Indexed from type 8, so type 9 takes the second size, 50. The table needs one entry for each
    // type up to DOC_VT_RECORDS_LAST.
    static const uint32_t kRecordSizes[] = {8, 50, 64, 84, 144, 84, 36, 44, 36, 20, 12}; // types 8 to 18
    switch (valueType) {
    case DOC_VT_BYTES: return 1;
    case DOC_VT_UINT32_ARRAY:
    case DOC_VT_INT32_ARRAY: return 4;
    default:
        if (valueType >= DOC_VT_RECORDS_FIRST && valueType <= DOC_VT_RECORDS_LAST)
            return kRecordSizes[valueType - DOC_VT_RECORDS_FIRST];
        return 0;
    }
}

doc_registry* docRegistryInit()
{
    KR_TRACE("EDR_Document");
    auto* registry = static_cast<doc_registry*>(std::calloc(1, sizeof(doc_registry)));
    if (!registry)
        return nullptr;
    registry->types = docMapCreate(FreeTypeValue);
    if (!registry->types) {
        std::free(registry);
        return nullptr;
    }
    // Must come before the definitions, because docTypeDefine adds to the current registry. A
    // registry that was current until now is not freed.
    g_currentRegistry = registry;
    docDefineAllTypes();
    return registry;
}

doc_registry* docRegistryGet() { return g_currentRegistry; }

void docRegistrySet(doc_registry* registry) { g_currentRegistry = registry; }

void docRegistryFree(doc_registry* registry)
{
    if (!registry)
        return;
    // Cleared first, so that the current registry never points at freed memory.
    if (g_currentRegistry == registry)
        g_currentRegistry = nullptr;
    docMapFree(registry->types);
    // The order array only refers to the types, which the map has just freed, so the array alone
    // is released.
    std::free(registry->order);
    std::free(registry);
}

int docRegistryTypeCount(const doc_registry* registry) { return registry ? registry->count : 0; }

document_type* docRegistryTypeAt(const doc_registry* registry, int index)
{
    if (!registry || index < 0 || index >= registry->count)
        return nullptr;
    return registry->order[index];
}

document_type* docRegistryFind(const doc_registry* registry, uint32_t id)
{
    if (!registry)
        return nullptr;
    return static_cast<document_type*>(docMapGet(registry->types, id));
}

// ---- document types ----

document_type* docTypeDefine(const char* name, uint32_t id)
{
    // Nothing is registered until every allocation has succeeded; each failure before that frees
    // the new type and leaves the registry's types as they were.
    doc_registry* registry = g_currentRegistry;
    if (!registry || !name || id > DOC_MAX_TYPE_ID)
        return nullptr;
    auto* type = static_cast<document_type*>(std::calloc(1, sizeof(document_type)));
    if (!type)
        return nullptr;
    type->id = id;
    type->name = CopyText(name);
    if (!type->name) {
        std::free(type);
        return nullptr;
    }
    // A type defined again under the same id takes the old one's place.
    document_type* previous = docRegistryFind(registry, id);
    // A new type goes to the end, a redefined one keeps its position. With ids 3, 5 and 9,
    // defining 5 again uses slot 1 and the count stays 3.
    int slot = registry->count;
    if (previous) {
        for (int i = 0; i < registry->count; ++i)
            if (registry->order[i] == previous)
                slot = i;
    } else if (registry->count == registry->capacity) {
        int capacity = registry->capacity ? registry->capacity * 2 : 64;
        // The result is held apart, so the old array is still there when the call fails.
        auto* order = static_cast<document_type**>(
            std::realloc(registry->order, static_cast<size_t>(capacity) * sizeof(document_type*)));
        if (!order) {
            docTypeFree(type);
            return nullptr;
        }
        registry->order = order;
        registry->capacity = capacity;
    }
    // For a repeated id this frees the previous type, which is why its slot is looked up earlier.
    // Pointers to the old type are dead afterwards.
    if (!docMapPut(registry->types, id, type)) {
        docTypeFree(type);
        return nullptr;
    }
    registry->order[slot] = type;
    if (!previous)
        ++registry->count;
    return type;
}

// One call can displace two fields: with a as 1 and b as 2, adding a as 2 removes both. The search
// runs backwards because RemoveField shifts the later fields down.
int docTypeAddField(document_type* type, const char* fieldName, uint32_t valueType, uint32_t fieldId)
{
    if (!type || !fieldName || !IsKnownValueType(valueType))
        return 0;
    // A name or an id names one field only: a repeated one is redefined.
    for (int i = type->fieldCount - 1; i >= 0; --i)
        if (type->fields[i].id == fieldId || std::strcmp(type->fields[i].name, fieldName) == 0)
            RemoveField(type, i);
    if (type->fieldCount == type->fieldCapacity) {
        int capacity = type->fieldCapacity ? type->fieldCapacity * 2 : 8;
        auto* fields = static_cast<doc_field_def*>(
            std::realloc(type->fields, static_cast<size_t>(capacity) * sizeof(doc_field_def)));
        if (!fields)
            return 0;
        type->fields = fields;
        type->fieldCapacity = capacity;
    }
    char* name = CopyText(fieldName);
    if (!name)
        return 0;
    type->fields[type->fieldCount++] = doc_field_def{name, fieldId, valueType};
    return 1;
}

const char* docTypeGetName(const document_type* type) { return type ? type->name : nullptr; }

uint32_t docTypeGetId(const document_type* type) { return type ? type->id : 0; }

int docTypeFieldCount(const document_type* type) { return type ? type->fieldCount : 0; }

// Each output pointer may be null when that part is not wanted. The name still belongs to the type
// and must not be freed.
int docTypeFieldAt(const document_type* type, int index, const char** name, uint32_t* fieldId, uint32_t* valueType)
{
    if (!type || index < 0 || index >= type->fieldCount)
        return 0;
    const doc_field_def& def = type->fields[index];
    if (name)
        *name = def.name;
    if (fieldId)
        *fieldId = def.id;
    if (valueType)
        *valueType = def.valueType;
    return 1;
}

const doc_field_def* docTypeFindFieldById(const document_type* type, uint32_t fieldId)
{
    for (int i = 0; i < type->fieldCount; ++i)
        if (type->fields[i].id == fieldId)
            return &type->fields[i];
    return nullptr;
}

// Also takes a type without fields, as docTypeDefine passes when it gives up halfway.
void docTypeFree(document_type* type)
{
    if (!type)
        return;
    for (int i = 0; i < type->fieldCount; ++i)
        std::free(type->fields[i].name);
    std::free(type->fields);
    std::free(type->name);
    std::free(type);
}

// ---- documents ----

document* docCreate(uint32_t typeId)
{
    // Without a current registry the lookup finds nothing, so no document is made.
    document_type* type = docRegistryFind(g_currentRegistry, typeId);
    if (!type)
        return nullptr;
    auto* doc = static_cast<document*>(std::malloc(sizeof(document)));
    if (!doc)
        return nullptr;
    doc->type = type;
    // Values are single malloc blocks, so plain free releases them. Anything put into this map has
    // to come from docValueAlloc.
    doc->values = docMapCreate(std::free);
    if (!doc->values) {
        std::free(doc);
        return nullptr;
    }
    return doc;
}

const document_type* docGetType(const document* doc) { return doc ? doc->type : nullptr; }

doc_value* docValueAlloc(uint32_t size, uint16_t count)
{
    // Header and data share one block; the data bytes are left for the caller to fill.
    auto* value = static_cast<doc_value*>(std::malloc(sizeof(doc_value) + static_cast<size_t>(size)));
    if (value) {
        value->size = size;
        value->count = count;
        value->reserved = 0;
    }
    return value;
}

// Takes the value over in either case, so the caller must not touch it after a failure.
int docPutValue(document* doc, uint32_t fieldId, doc_value* value)
{
    if (!docMapPut(doc->values, fieldId, value)) {
        std::free(value);
        return 0;
    }
    return 1;
}

int docSetField(document* doc, const char* name, const void* value, uint32_t size)
{
    if (!doc || !name)
        return 0;
    const doc_field_def* def = FindFieldByName(doc->type, name);
    if (!def)
        return 0;
    uint32_t storedSize = size;
    uint32_t count = 0;
    if (def->valueType <= DOC_VT_FLOAT) {
        storedSize = 4;
    } else if (def->valueType == DOC_VT_TEXT) {
        if (!value)
            return 0;
        // The terminator is stored too: OK takes 3 bytes and an empty text takes 1.
        size_t length = std::strlen(static_cast<const char*>(value)) + 1;
        if (length > UINT32_MAX)
            return 0;
        storedSize = static_cast<uint32_t>(length);
    } else {
        // The item size cannot be 0 here, since docTypeAddField admits known types only. For type
        // 9, 150 bytes make 3 records of 50.
        count = size / docItemSize(def->valueType);
        // The count travels in 16 bits: a longer array would be sent with a
        // wrong count, so it is refused here.
        if (count > DOC_MAX_ITEMS)
            return 0;
    }
    // A null value is accepted only for an array of no bytes, which is stored with count 0.
    if (!value && storedSize != 0)
        return 0;
    doc_value* stored = docValueAlloc(storedSize, static_cast<uint16_t>(count));
    if (!stored)
        return 0;
    if (storedSize)
        std::memcpy(docValueData(stored), value, storedSize);
    return docPutValue(doc, def->id, stored);
}

const void* docGetField(const document* doc, const char* name)
{
    const doc_field_def* def = nullptr;
    const doc_value* value = FindValue(doc, name, &def);
    if (!value)
        return nullptr;
    // An empty array is present in the map but reads as null, the same as a field never set. A
    // returned pointer lasts until the field is set again or the document is freed.
    if (def->valueType > DOC_VT_TEXT && value->count == 0)
        return nullptr;
    return docValueData(value);
}

// Numbers and texts answer 0 even when they are set, so this cannot tell whether such a field is
// present.
int docGetFieldCount(const document* doc, const char* name)
{
    const doc_field_def* def = nullptr;
    const doc_value* value = FindValue(doc, name, &def);
    if (!value || def->valueType <= DOC_VT_TEXT)
        return 0;
    return value->count;
}

void docFree(document* doc)
{
    if (!doc)
        return;
    // Frees the values with the map. The type stays, as it belongs to the registry.
    docMapFree(doc->values);
    std::free(doc);
}
