#pragma once

#include <memory>

namespace tarvelo {

/// The process-wide instance of a service: the one installed (tests), else the default one,
/// made on first use and kept for the process.
template <class T> class SharedService {
public:
    static T &get(std::unique_ptr<T> (*makeDefault)())
    {
        if (T *service = slot())
            return *service;
        static T *const fallback = makeDefault().release();
        return *fallback;
    }
    /// Null goes back to the default one. The caller keeps ownership.
    static void install(T *service) { slot() = service; }

private:
    static T *&slot()
    {
        static T *installed = nullptr;
        return installed;
    }
};

} // namespace tarvelo
