// Instances and resources: the program's instance, resource lookup by name and type
// without regard to case, and loading, locking and freeing resource blocks.
#include "platform/core/resources.h"

#include <list>

// Turns an instance handle into its resource table, and a name and type into one entry of that
// table. An instance handle is the address of a record, so made instances live in a list, whose
// elements stay put as others are added. Finding gives a pointer into the table, loading wraps
// that pointer in a registered block, and locking and freeing work on the block.
static std::list<InstanceRecord>& MadeInstances() {
    static std::list<InstanceRecord> instances;
    return instances;
}

HINSTANCE CoreProgramInstance() {
    static InstanceRecord program{&ProgramResourceTable()};
    return &program;
}

// Only the table's address is kept, so the table must outlive the use of the returned handle.
HINSTANCE CoreMakeInstance(const ResourceTable& table) {
    MadeInstances().push_back(InstanceRecord{&table});
    return &MadeInstances().back();
}

static const ResourceTable* TableOf(HINSTANCE instance) {
    if (instance == nullptr) return nullptr;
    if (instance == CoreProgramInstance()) return instance->table;
    // Matches by address without reading through the handle, so a foreign one ends in null.
    for (const InstanceRecord& made : MadeInstances()) {
        if (&made == instance) return made.table;
    }
    return nullptr;
}

static bool TypeMatches(const ResourceEntry& entry, const char* type) {
    if (IS_INTRESOURCE(type)) {
        // An entry with a typeName is out of reach of integer types, whatever its typeId holds.
        return entry.typeName == nullptr &&
               entry.typeId == static_cast<uint16_t>(reinterpret_cast<uintptr_t>(type));
    }
    return entry.typeName != nullptr && EqualsIgnoringAsciiCase(entry.typeName, type);
}

const ResourceEntry* FindResourceEntry(HINSTANCE instance, const char* name, const char* type) {
    const ResourceTable* table = TableOf(instance);
    if (table == nullptr || name == nullptr || type == nullptr) return nullptr;
    // An integer id becomes text here: id 5 is looked up as "#5".
    std::string wanted = ResourceNameText(name);
    for (size_t i = 0; i < table->count; ++i) {
        const ResourceEntry& entry = table->entries[i];
        if (entry.name != nullptr && TypeMatches(entry, type) &&
            EqualsIgnoringAsciiCase(entry.name, wanted)) {
            return &entry;
        }
    }
    return nullptr;
}

HRSRC FindResource(HINSTANCE instance, const char* name, const char* type) {
    LogCall("FindResource(" + ResourceNameText(name) + ")");
    return FindResourceEntry(instance, name, type);
}

static bool IsEntryOf(HINSTANCE instance, HRSRC resource) {
    const ResourceTable* table = TableOf(instance);
    return table != nullptr && resource >= table->entries &&
           resource < table->entries + table->count;
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
    LogCall("LoadResource");
    if (!IsEntryOf(instance, resource)) return nullptr;
    auto block = std::make_unique<GlobalBlockRecord>();
    block->resource = resource;
    return Core().blocks.Add(std::move(block));
}

const void* LockResource(HGLOBAL resource) {
    LogCall("LockResource");
    GlobalBlockRecord* block = LiveBlock(resource);
    if (block == nullptr || block->resource == nullptr) return nullptr;
    ++block->locks;
    return block->resource->data;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
    if (!IsEntryOf(instance, resource)) return 0;
    return static_cast<DWORD>(resource->size);
}

BOOL FreeResource(HGLOBAL resource) {
    // As in 16-bit Windows, zero reports success.
    LogCall("FreeResource");
    if (resource == nullptr) return FALSE;
    GlobalBlockRecord* block = LiveBlock(resource);
    // Nonzero means failure, for a handle that is not live or a block that holds no resource.
    if (block == nullptr || block->resource == nullptr) return TRUE;
    // Only the record goes; the bytes stay in the table, so a pointer from LockResource still
    // reads them.
    Core().blocks.Remove(block);
    return FALSE;
}
