// The run's heap: blocks reserved by size, and run-time error 203 when a
// reservation cannot be met. A budget lets tests make memory run out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

#include "common/messages.h"

namespace torlin {

class Heap;

// One reserved block; it goes back to its heap when destroyed.
class HeapBlock {
 public:
  HeapBlock() = default;
  HeapBlock(HeapBlock&& other) noexcept;
  HeapBlock& operator=(HeapBlock&& other) noexcept;
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  ~HeapBlock();

  std::span<std::uint8_t> Bytes() { return {data_.get(), size_}; }
  std::span<const std::uint8_t> Bytes() const { return {data_.get(), size_}; }
  std::size_t Size() const { return size_; }

 private:
  friend class Heap;
  HeapBlock(Heap* heap, std::unique_ptr<std::uint8_t[]> data, std::size_t size);
  void Release();

  Heap* heap_ = nullptr;
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
};

class Heap {
 public:
  explicit Heap(std::size_t budget = std::numeric_limits<std::size_t>::max()) : budget_(budget) {}

  // A heap whose k-th reservation (from 1) fails, whatever its size: lets a
  // test aim memory running out at one block without restating sizes.
  static Heap FailingAt(std::size_t k) {
    Heap heap;
    heap.failingReservation_ = k;
    return heap;
  }

  // Reserves size bytes, zeroed; a reservation that cannot be met throws the
  // run-time error 203 naming place.
  HeapBlock Reserve(std::size_t size, RuntimePlace place);
  // The same without the zeroing, for a block its user fills before reading.
  HeapBlock ReserveUninitialized(std::size_t size, RuntimePlace place);
  std::size_t InUse() const { return inUse_; }

 private:
  friend class HeapBlock;
  HeapBlock Allocate(std::size_t size, RuntimePlace place, bool zeroed);
  std::size_t budget_;
  std::size_t inUse_ = 0;
  std::size_t reservations_ = 0;
  std::size_t failingReservation_ = 0;  // 0: none
};

}  // namespace torlin
