// DialogModule: the one dialog object of a library behind its module pointer. The C functions ask
// it for the object: Live() gives it only while its window exists, so that calls after a failed
// window creation, before Open or after Close do nothing.
#pragma once

#include "CWnd.h"

template <class T>
class DialogModule {
public:
    DialogModule() = default;
    DialogModule(const DialogModule&) = delete;
    DialogModule& operator=(const DialogModule&) = delete;
    // A library unloaded with its dialog still open leaves the object alone: the toolkit may
    // already be gone.
    ~DialogModule()
    {
        if (m_object && !m_object->GetWidget()) delete m_object;
    }

    T* Object() const { return m_object; }
    T* Live() const { return m_object && ::IsWindow(m_object->GetSafeHwnd()) ? m_object : nullptr; }
    // Deletes an earlier object and keeps fresh. The earlier window is destroyed while its object
    // is still whole, so that its own destroy handler runs (a remote writes its settings there).
    void Replace(T* fresh)
    {
        T* old = m_object;
        m_object = fresh;
        if (old && old->GetWidget()) old->DestroyWindow();
        delete old;
    }
    // Destroys the window if there is one, deletes the object and clears the pointer.
    void Close()
    {
        T* old = m_object;
        m_object = nullptr;
        if (!old) return;
        if (old->GetWidget()) old->DestroyWindow();
        delete old;
    }

    // The remote controls' window calls; without a live window they do nothing (GetShow: -1).
    void ShowWindow(int command) const
    {
        if (T* object = Live()) object->ShowWindow(command);
    }
    int GetShow() const
    {
        T* object = Live();
        return object ? object->GetShow() : -1;
    }
    void SetTitle(const char* text) const
    {
        if (T* object = Live()) object->SetWindowText(text);
    }

private:
    T* m_object = nullptr;
};
