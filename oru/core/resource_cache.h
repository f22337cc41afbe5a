// A name-to-handle cache that loads on a miss and keeps the result, also
// the empty result of a failed load, unless the name is on the never-keep
// list (and the cache is not told to keep all for a while). Keys are the names exactly as callers pass them, compared byte for
// byte. Each instance derives from it and supplies Load:
//
//   class XmlCache : public core::ResourceCache<TiXmlDocument> {
//   protected:
//       core::ptr<TiXmlDocument> Load(const std::string& name, core::FileNeed need) override;
//   };
#pragma once

#include <map>
#include <set>
#include <string>

#include "oru/core/damaged_files.h"
#include "oru/core/ptr.h"

namespace core {

template <class T>
class ResourceCache {
public:
    virtual ~ResourceCache() = default;

    // The cached resource, or the result of loading it now. A failed load
    // stays remembered as an empty handle until Clear; a file missed for a
    // caller that could do without it is looked for again for one that
    // needs it, so it is told missing whenever a caller needs it.
    ptr<T> Get(const std::string& name, FileNeed need = FileNeed::kNeeded)
    {
        auto found = entries_.find(name);
        if (found != entries_.end() && (need == FileNeed::kOptional || untold_.count(name) == 0))
            return found->second;
        untold_.erase(name);
        ptr<T> loaded = Load(name, need);
        if (keep_all_ || never_keep_.count(name) == 0)
            entries_[name] = loaded;
        return loaded;
    }

    // While on, names on the never-keep list are kept like any other;
    // turning it off releases them again. A screen switch keeps what it
    // decodes until its screen stands, so nothing is decoded twice for it.
    void KeepAll(bool keep)
    {
        keep_all_ = keep;
        if (keep)
            return;
        for (const auto& name : never_keep_)
            Remove(name.first);
    }
    bool KeepsAll() const { return keep_all_; }

    // Releases every entry; the never-keep list stays.
    void Clear()
    {
        // Released outside the map, so a resource whose destructor asks this
        // cache again finds it in a consistent state.
        std::map<std::string, ptr<T>> released;
        released.swap(entries_);
        untold_.clear();
    }

    // Releases one entry, if there is one.
    void Remove(const std::string& name)
    {
        auto found = entries_.find(name);
        if (found == entries_.end())
            return;
        ptr<T> released = found->second;
        entries_.erase(found);
        untold_.erase(name);
    }

    // Names on the never-keep list are loaded on every Get and not stored.
    void AddNeverKeep(const std::string& name) { never_keep_[name] = true; }
    bool IsNeverKeep(const std::string& name) const { return never_keep_.count(name) != 0; }

    const std::map<std::string, ptr<T>>& GetEntries() const { return entries_; }

protected:
    ResourceCache() = default;
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    // Loads one resource; an empty handle when it cannot be had. A file no
    // data source has goes to TellMissing.
    virtual ptr<T> Load(const std::string& name, FileNeed need) = 0;

    // The file of the resource `name` is in no data source: reported missing
    // when the caller needs it, else remembered as not told.
    void TellMissing(const std::string& name, const std::string& file, FileNeed need)
    {
        if (need == FileNeed::kOptional)
            untold_.insert(name);
        else
            ReportMissingFile(file);
    }

    std::map<std::string, ptr<T>> entries_;
    std::map<std::string, bool> never_keep_;
    bool keep_all_ = false;

private:
    // The names whose file was missed, and not told, for a caller that could
    // do without it.
    std::set<std::string> untold_;
};

} // namespace core
