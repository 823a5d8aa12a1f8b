// An object of the calling thread, made on first use: caches and buffers that each drawing
// thread keeps for itself, so that threads drawing at once share nothing.
#pragma once

namespace kvx {

// This thread's T, made on first use and deleted when the thread ends; null from then on, so that
// code running later at exit (a host's static destructors releasing handles) takes the shared path.
template <class T>
T* PerThread() {
    static thread_local T* object = nullptr;  // trivially destructible: usable to the very end
    static thread_local bool ended = false;
    struct Owner {
        ~Owner() {
            delete object;
            object = nullptr;
            ended = true;
        }
    };
    if (object == nullptr && !ended) {
        static thread_local Owner owner;
        (void)owner;
        object = new T;
    }
    return object;
}

}  // namespace kvx
