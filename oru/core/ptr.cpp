#include "oru/core/ptr.h"

#include <map>

namespace core {
namespace {

using Table = std::map<const void*, PtrBlock*>;

// Never destroyed: services released at exit, in whatever order the exit
// list runs them, still find it.
Table& GetTable()
{
    static Table* table = new Table();
    return *table;
}

} // namespace

PtrBlock* PtrRegistry::Acquire(const void* key, void* object, void (*destroy)(void*))
{
    Table& table = GetTable();
    auto found = table.find(key);
    if (found != table.end()) {
        ++found->second->count;
        return found->second;
    }
    auto* block = new PtrBlock{object, key, 1, destroy, false};
    table.emplace(key, block);
    return block;
}

void PtrRegistry::AddRef(PtrBlock* block)
{
    ++block->count;
}

void PtrRegistry::Release(PtrBlock* block)
{
    --block->count;
    if (block->count > 0)
        return;
    if (block->dying) {
        // A handle made from inside the object's destructor let go. While
        // the destructor runs, the outer release finishes the job; once it
        // has finished, this was the block's last holder.
        if (block->key == nullptr)
            delete block;
        return;
    }
    block->dying = true;
    block->destroy(block->object);
    GetTable().erase(block->key);
    block->key = nullptr;
    // A handle made from inside the destructor may outlive it and still
    // hold the block; its own release frees it.
    if (block->count <= 0)
        delete block;
}

bool PtrRegistry::Contains(const void* address)
{
    return GetTable().count(address) != 0;
}

size_t PtrRegistry::Size()
{
    return GetTable().size();
}

} // namespace core
