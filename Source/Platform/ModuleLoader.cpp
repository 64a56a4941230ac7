/*
 * Loads shared libraries and hands out module objects whose lifetime is one load. The real loader
 * wraps a SharedLibrary found beside the executable. The fake one, for tests, serves symbol tables
 * added by name and counts loads and live references under one mutex, and each Module gives its
 * reference back to its owner when destroyed.
 */
#include "Platform/ModuleLoader.h"

#include "Platform/SharedLibrary.h"

namespace platform {
namespace {

class SharedLibraryModule : public LoadedModule {
public:
    // The module owns the library, so its symbols stay valid until the module is destroyed.
    explicit SharedLibraryModule(SharedLibrary library) : m_library(std::move(library)) {}
    void* symbol(const char* name) const override { return m_library.symbol(name); }

private:
    SharedLibrary m_library;
};

class BesideExecutableLoader : public ModuleLoader {
public:
    std::unique_ptr<LoadedModule> load(const std::string& fileName) override
    {
        SharedLibrary library;
        // A failed load returns null rather than an empty module.
        if (!library.loadBesideExecutable(fileName)) {
            return nullptr;
        }
        return std::make_unique<SharedLibraryModule>(std::move(library));
    }
};

}  // namespace

ModuleLoader& besideExecutableModuleLoader()
{
    // One stateless instance created on first call; the language guarantees a single
    // initialization even with concurrent first calls.
    static BesideExecutableLoader loader;
    return loader;
}

class FakeModuleLoader::Module : public LoadedModule {
public:
    Module(FakeModuleLoader& owner, std::string fileName, SymbolTable symbols)
        : m_owner(owner),
          m_fileName(std::move(fileName)),
          m_symbols(std::move(symbols))
    {
    }
    // Gives its reference back, so the loader must outlive every module it handed out.
    ~Module() override { m_owner.release(m_fileName); }
    void* symbol(const char* name) const override
    {
        const auto found = m_symbols.find(name);
        return found == m_symbols.end() ? nullptr : found->second;
    }

private:
    FakeModuleLoader& m_owner;
    std::string m_fileName;
    SymbolTable m_symbols;
};

void FakeModuleLoader::add(const std::string& fileName, SymbolTable symbols)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replacing a table keeps the counts; modules already loaded keep the copy they got at load
    // time.
    m_modules[fileName].symbols = std::move(symbols);
}

void FakeModuleLoader::remove(const std::string& fileName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Live modules of a removed name still work; their release finds no entry and does nothing.
    m_modules.erase(fileName);
}

std::unique_ptr<LoadedModule> FakeModuleLoader::load(const std::string& fileName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_modules.find(fileName);
    if (found == m_modules.end()) {
        return nullptr;
    }
    ++found->second.references;
    ++found->second.loads;
    // The module gets its own copy of the table, so later add calls do not change it.
    return std::make_unique<Module>(*this, fileName, found->second.symbols);
}

int FakeModuleLoader::references(const std::string& fileName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_modules.find(fileName);
    return found == m_modules.end() ? 0 : found->second.references;
}

int FakeModuleLoader::loads(const std::string& fileName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_modules.find(fileName);
    return found == m_modules.end() ? 0 : found->second.loads;
}

void FakeModuleLoader::release(const std::string& fileName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_modules.find(fileName);
    // Counts never go below zero, even after a remove and add of the same name.
    if (found != m_modules.end() && found->second.references > 0) {
        --found->second.references;
    }
}

}  // namespace platform
