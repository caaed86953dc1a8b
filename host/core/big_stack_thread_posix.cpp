#include <pthread.h>

#include <cstring>

#include "big_stack_thread.hpp"

namespace vendrilo {

namespace {

void* runWork(void* argument) {
  (*static_cast<std::function<void()>*>(argument))();
  return nullptr;
}

std::string describe(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

}  // namespace

std::string runOnThreadWithStack(std::size_t stackBytes, std::function<void()> work) {
  // std::thread cannot be given a stack size; the attribute can.
  pthread_attr_t attributes;
  if (int error = pthread_attr_init(&attributes)) return describe("pthread_attr_init", error);
  if (int error = pthread_attr_setstacksize(&attributes, stackBytes)) {
    pthread_attr_destroy(&attributes);
    return describe("pthread_attr_setstacksize", error);
  }
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, runWork, &work);
  pthread_attr_destroy(&attributes);
  if (created) return describe("pthread_create", created);
  if (int error = pthread_join(thread, nullptr)) return describe("pthread_join", error);
  return {};
}

}  // namespace vendrilo
