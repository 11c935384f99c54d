// For tests of code that must not wait on a named pipe: while it lives, a reader that does wait
// on the pipe at path is let go after a long while by a writer that opens and closes the pipe;
// Unblocked() then tells that someone waited.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class PipeGuard {
public:
    explicit PipeGuard(std::string path)
        : m_path(std::move(path)), m_thread([this] {
              for (int i = 0; i < 300 && !m_done; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              while (!m_done) {
                  const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      m_unblocked = true;
                      ::close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
          })
    {
    }
    ~PipeGuard()
    {
        m_done = true;
        m_thread.join();
    }
    PipeGuard(const PipeGuard&) = delete;
    PipeGuard& operator=(const PipeGuard&) = delete;
    bool Unblocked() const { return m_unblocked; }

private:
    std::string m_path;
    std::atomic<bool> m_done{false}, m_unblocked{false};
    std::thread m_thread;
};
