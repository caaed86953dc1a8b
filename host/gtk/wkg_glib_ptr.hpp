#pragma once

// Owning holders for GLib objects and memory, so that every reference taken is given
// back on every path.

#include <glib-object.h>

#include <memory>
#include <string>
#include <utility>

namespace vendrilo {

// A counted reference to a GObject (or any type with a ref/unref pair), given back when
// the holder goes. Copying takes another reference, so a holder can ride in a callback.
template <class T, auto Ref, auto Unref>
class GRefPtr {
 public:
  GRefPtr() = default;
  // Takes over a reference the caller owns (a "transfer full" return value).
  static GRefPtr adopt(T* object) { return GRefPtr(object); }
  // Takes a reference of its own (a "transfer none" value).
  static GRefPtr retain(T* object) {
    if (object) Ref(object);
    return GRefPtr(object);
  }

  GRefPtr(const GRefPtr& other) : object_(other.object_) {
    if (object_) Ref(object_);
  }
  GRefPtr(GRefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GRefPtr& operator=(GRefPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GRefPtr() { reset(); }

  [[nodiscard]] T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset() {
    if (T* object = std::exchange(object_, nullptr)) Unref(object);
  }

 private:
  explicit GRefPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

template <class T>
using GObjectPtr = GRefPtr<T, g_object_ref, g_object_unref>;
using GBytesPtr = GRefPtr<GBytes, g_bytes_ref, g_bytes_unref>;

// Sole ownership of something GLib frees with `Free` (g_free, g_error_free, ...).
template <auto Free>
struct GFreeWith {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};
template <class T, auto Free>
using GOwned = std::unique_ptr<T, GFreeWith<Free>>;

using GStrPtr = GOwned<gchar, g_free>;
using GErrorPtr = GOwned<GError, g_error_free>;

// The text of a newly allocated GLib string, which is freed; empty for null.
inline std::string takeString(gchar* text) {
  const GStrPtr owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

}  // namespace vendrilo
