// LibraryLoader: opens one dialog library from the program's own folder and binds its C functions
// by name. A library that is missing, or that lacks any of the functions asked for, is noted on
// standard error and every slot gets its fallback, so callers work with it as with a library that
// has no dialog object: each call is a harmless no-op or returns its failure value.
#pragma once

#include <string>
#include <vector>

class LibraryLoader {
public:
    LibraryLoader() = default;
    ~LibraryLoader();
    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;

    // Opens lib<name>.so in the executable's folder (folder, when given); false when it cannot.
    bool Load(const char* name, const char* folder = nullptr);
    bool IsLoaded() const { return m_handle != nullptr; }
    const std::string& Path() const { return m_path; }
    // The exported symbol, or null.
    void* Symbol(const char* name) const;

    // Asks for function name into slot, with fallback for a missing library or function.
    template <typename Fn>
    void Add(const char* name, Fn*& slot, Fn* fallback)
    {
        slot = fallback;
        m_bindings.push_back(Binding{name, reinterpret_cast<void**>(&slot),
                                     reinterpret_cast<void*>(fallback)});
    }
    // Binds every function asked for; false (noted, fallbacks everywhere) unless all are there.
    bool BindAll();

private:
    struct Binding {
        const char* name;
        void** slot;
        void* fallback;
    };
    void* m_handle = nullptr;
    std::string m_path;
    std::string m_name;
    std::vector<Binding> m_bindings;
};
