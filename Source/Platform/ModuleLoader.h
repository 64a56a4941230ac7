#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

// Loading a vendor library by file name and binding its entry points by name. Each load is one
// reference of its own, released when the module object goes: two users of one library never
// free what the other still calls.
namespace platform {

class LoadedModule {
public:
    virtual ~LoadedModule() = default;
    // The entry point of that name, or null when the library has none.
    virtual void* symbol(const char* name) const = 0;
};

class ModuleLoader {
public:
    virtual ~ModuleLoader() = default;
    // Null when the library cannot be loaded.
    virtual std::unique_ptr<LoadedModule> load(const std::string& fileName) = 0;
};

// Loads libraries from the executable's own folder, never by a bare name.
ModuleLoader& besideExecutableModuleLoader();

// Tests: named in-process modules, each a table of entry points, with their reference counts.
class FakeModuleLoader : public ModuleLoader {
public:
    using SymbolTable = std::map<std::string, void*>;

    void add(const std::string& fileName, SymbolTable symbols);
    void remove(const std::string& fileName);
    std::unique_ptr<LoadedModule> load(const std::string& fileName) override;

    // References held now, and loads made in all.
    int references(const std::string& fileName) const;
    int loads(const std::string& fileName) const;

private:
    class Module;
    struct Entry {
        SymbolTable symbols;
        int references = 0;
        int loads = 0;
    };
    void release(const std::string& fileName);

    mutable std::mutex m_mutex;
    std::map<std::string, Entry> m_modules;
};

}  // namespace platform
