/*
 * Opens a shared library and points its callers' slots at the library's symbols, all of them or
 * none. Load comes first, then BindAll; the destructor puts the fallbacks back.
 */
#include "LibraryLoader.h"

#include "SysApi.h"

#include <dlfcn.h>

#include <cstdio>

LibraryLoader::~LibraryLoader()
{
    // Fallbacks first, so that no slot points into the library once it is gone.
    for (const Binding& b : m_bindings) *b.slot = b.fallback;
    if (m_handle) dlclose(m_handle);
}

bool LibraryLoader::Load(const char* name, const char* folder)
{
    // Refused once a library is open, while a failed load leaves the handle null and may be tried
    // again.
    if (m_handle || !name) return false;
    m_name = name;
    const std::string dir = folder ? std::string(folder) : GetExecutableDirectory();
    m_path = dir + "/lib" + name + ".so";
    m_handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        std::fprintf(stderr, "%s: cannot load %s: %s\n", name, m_path.c_str(), why ? why : "");
        return false;
    }
    return true;
}

void* LibraryLoader::Symbol(const char* name) const
{
    return m_handle && name ? dlsym(m_handle, name) : nullptr;
}

bool LibraryLoader::BindAll()
{
    bool complete = m_handle != nullptr;
    for (const Binding& b : m_bindings) {
        void* found = Symbol(b.name);
        if (m_handle && !found) {
            std::fprintf(stderr, "%s: %s lacks %s\n", m_name.c_str(), m_path.c_str(), b.name);
            complete = false;
        }
        *b.slot = found;
    }
    // One missing symbol sends every slot back to its fallback, so library functions and fallbacks
    // are never mixed.
    if (!complete)
        for (const Binding& b : m_bindings) *b.slot = b.fallback;
    return complete;
}
