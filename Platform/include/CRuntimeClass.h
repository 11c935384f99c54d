// Run-time classes: a name and a factory, so that a document template can create the program's
// document, frame and view without knowing their types. A class declares DECLARE_DYNCREATE in its
// body and IMPLEMENT_DYNCREATE beside its definition; RUNTIME_CLASS names its record.
#pragma once

class CCmdTarget;

struct CRuntimeClass {
    const char* m_lpszClassName;
    CCmdTarget* (*m_pfnCreateObject)();
    // A new object of the class, or null when memory runs out.
    CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define DECLARE_DYNCREATE(theClass)               \
public:                                           \
    static const CRuntimeClass class##theClass;   \
    static CCmdTarget* CreateObject();

#define IMPLEMENT_DYNCREATE(theClass, baseClass)                                   \
    CCmdTarget* theClass::CreateObject() { return new (std::nothrow) theClass; }   \
    const CRuntimeClass theClass::class##theClass = {#theClass, &theClass::CreateObject};

#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)
