#pragma once
// One owned reference to a libgsf (GObject) object, released on destruction.
// Only for .cpp files that use libgsf themselves; headers keep it out.

#include <glib-object.h>

#include <utility>

template <class T>
class GsfObjectRef {
public:
    GsfObjectRef() = default;
    // Takes over a reference the caller owns (a "transfer full" result).
    explicit GsfObjectRef(T* object) : object_(object) {}
    ~GsfObjectRef() { reset(); }

    GsfObjectRef(GsfObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GsfObjectRef& operator=(GsfObjectRef&& other) noexcept
    {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    GsfObjectRef(const GsfObjectRef&) = delete;
    GsfObjectRef& operator=(const GsfObjectRef&) = delete;

    // Adds a reference of its own to an object someone else holds.
    static GsfObjectRef Share(T* object)
    {
        if (object)
            g_object_ref(object);
        return GsfObjectRef(object);
    }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset()
    {
        if (object_)
            g_object_unref(object_);
        object_ = nullptr;
    }

private:
    T* object_ = nullptr;
};
