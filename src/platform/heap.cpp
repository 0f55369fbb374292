// Heap reservations with a budget and the out-of-memory stop.
#include "platform/heap.h"

#include <new>
#include <utility>

#include "common/stop.h"

namespace torlin {

// Each reservation is charged to the heap's budget and credited back when its block is destroyed
// or assigned over. A block keeps a plain pointer to its heap, so the heap must outlive it and
// stay at the same address.
HeapBlock::HeapBlock(Heap* heap, std::unique_ptr<std::uint8_t[]> data, std::size_t size)
    : heap_(heap), data_(std::move(data)), size_(size) {}

// The source is left with no heap and size 0, so its destructor credits nothing a second time.
HeapBlock::HeapBlock(HeapBlock&& other) noexcept
    : heap_(std::exchange(other.heap_, nullptr)),
      data_(std::move(other.data_)),
      size_(std::exchange(other.size_, 0)) {}

HeapBlock& HeapBlock::operator=(HeapBlock&& other) noexcept {
  if (this != &other) {
    // The old bytes must be credited while heap_ still points to the heap they came from.
    Release();
    heap_ = std::exchange(other.heap_, nullptr);
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

HeapBlock::~HeapBlock() {
  Release();
}

void HeapBlock::Release() {
  if (heap_ != nullptr) {
    heap_->inUse_ -= size_;
    heap_ = nullptr;
  }
  data_.reset();
  size_ = 0;
}

HeapBlock Heap::Reserve(std::size_t size, RuntimePlace place) {
  return Allocate(size, place, true);
}

HeapBlock Heap::ReserveUninitialized(std::size_t size, RuntimePlace place) {
  return Allocate(size, place, false);
}

HeapBlock Heap::Allocate(std::size_t size, RuntimePlace place, bool zeroed) {
  // Since inUse_ never exceeds budget_, the subtraction cannot wrap, as inUse_ + size could: with
  // a budget of 100 and 60 in use, 40 passes and 41 throws. An over-budget request throws before
  // it is counted in reservations_.
  if (size > budget_ - inUse_ || ++reservations_ == failingReservation_) {
    throw Stop::RuntimeError(kRuntimeOutOfMemory, place);
  }
  // A zero-size block still owns one byte, but is charged and reported as 0.
  const std::size_t bytes = size == 0 ? 1 : size;
  std::unique_ptr<std::uint8_t[]> data(zeroed ? new (std::nothrow) std::uint8_t[bytes]()
                                              : new (std::nothrow) std::uint8_t[bytes]);
  if (!data) {
    throw Stop::RuntimeError(kRuntimeOutOfMemory, place);
  }
  // Charged only once the memory is there, so a failed allocation leaves the budget untouched.
  inUse_ += size;
  return HeapBlock(this, std::move(data), size);
}

}  // namespace torlin
