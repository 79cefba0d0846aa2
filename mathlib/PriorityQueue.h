// A binary-heap priority queue of fixed capacity. Pop always returns the element that
// comes first in the queue's order: the smallest by default, the largest with a nonzero
// type, or whatever a comparer given at construction puts first.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Vortil {

template <typename T>
class PriorityQueue {
public:
    // compare(x, y) < 0 when x comes first.
    using Comparer = std::function<int(const T& x, const T& y)>;

    class Enumerator;

    PriorityQueue(int maxSize, Comparer comparer)
        : comparer_(std::move(comparer)), heap_(CheckedCapacity(maxSize)) {}

    // type 0: natural ascending order (smallest first); any other value: descending.
    explicit PriorityQueue(int maxSize, int type = 0)
        : type_(type), heap_(CheckedCapacity(maxSize)) {}

    int Compare(const T& x, const T& y) const {
        if (comparer_) return comparer_(x, y);
        return type_ == 0 ? NaturalCompare(x, y) : NaturalCompare(y, x);
    }

    void Push(T x) {
        if (sz_ == static_cast<int>(heap_.size())) throw std::out_of_range("PriorityQueue is full");
        WithOrder([&](const auto& order) { SiftUp(std::move(x), order); });
    }

    T Pop() {
        if (sz_ == 0) throw std::out_of_range("PriorityQueue is empty");
        T result = std::move(heap_[0]);
        WithOrder([&](const auto& order) { SiftDownLast(order); });
        return result;
    }

    int Count() const { return sz_; }

    // The first element; on an empty queue, whatever slot 0 last held.
    const T& Peek() const {
        if (heap_.empty()) throw std::out_of_range("PriorityQueue has no capacity");
        return heap_[0];
    }

    bool Contains(const T& x) const {
        for (int i = 0; i < sz_; ++i)
            if (x == heap_[i]) return true;
        return false;
    }

    void Clear() {
        while (Count() > 0) Pop();
    }

    // A lazy enumeration in queue order. Its first step pops every element; each step
    // then pushes one back and yields it, so an enumeration run to its end leaves the
    // queue as it was, and one abandoned early keeps only the elements already yielded.
    Enumerator GetEnumerator() { return Enumerator(*this); }

    std::vector<T> ToArray() {
        std::vector<T> result;
        result.reserve(static_cast<std::size_t>(sz_));
        for (const T& x : GetEnumerator()) result.push_back(x);
        return result;
    }

private:
    // The queue's order as the two questions the heap asks: Before(x, y), x strictly
    // first (Compare(x, y) < 0), and NotAfter(x, y) (Compare(x, y) <= 0). The natural
    // orders answer each with one comparison of the elements.
    struct Ascending {
        static bool Before(const T& x, const T& y) { return Less(x, y); }
        static bool NotAfter(const T& x, const T& y) { return !Less(y, x); }
    };
    struct Descending {
        static bool Before(const T& x, const T& y) { return Less(y, x); }
        static bool NotAfter(const T& x, const T& y) { return !Less(x, y); }
    };
    struct ByComparer {
        const Comparer& compare;
        bool Before(const T& x, const T& y) const { return compare(x, y) < 0; }
        bool NotAfter(const T& x, const T& y) const { return compare(x, y) <= 0; }
    };

    // Runs f with the queue's order picked once, not at every comparison.
    template <typename F>
    void WithOrder(F f) {
        if (comparer_) {
            f(ByComparer{comparer_});
        } else if (type_ == 0) {
            f(Ascending{});
        } else {
            f(Descending{});
        }
    }

    // The heap and its size are read into locals: a store into an element could
    // otherwise be taken to change sz_, and reload it at every level.
    template <typename Order>
    void SiftUp(T x, const Order& order) {
        T* heap = heap_.data();
        int i = sz_;
        ++sz_;
        while (i > 0) {
            const int p = (i - 1) / 2;
            if (order.NotAfter(heap[p], x)) break;
            heap[i] = std::move(heap[p]);
            i = p;
        }
        heap[i] = std::move(x);
    }

    // Takes the last element out and sifts it down from the root, whose element the
    // caller has already taken. The slot left behind is not cleared.
    template <typename Order>
    void SiftDownLast(const Order& order) {
        T* heap = heap_.data();
        const int size = --sz_;
        T last = std::move(heap[size]);
        int i = 0;
        for (;;) {
            int c = 2 * i + 1;
            if (c >= size) break;
            // The right child when it comes first, added as 0 or 1: the choice is as
            // likely either way, and a branch on it would often be mispredicted.
            if (c + 1 < size) c += order.Before(heap[c + 1], heap[c]) ? 1 : 0;
            if (!order.Before(heap[c], last)) break;
            heap[i] = std::move(heap[c]);
            i = c;
        }
        heap[i] = std::move(last);
    }

    static std::size_t CheckedCapacity(int maxSize) {
        if (maxSize < 0) throw std::invalid_argument("PriorityQueue maxSize must be >= 0");
        return static_cast<std::size_t>(maxSize);
    }

    static bool Less(const T& x, const T& y) {
        if constexpr (requires { x < y; }) {
            return x < y;
        } else {
            throw std::logic_error("PriorityQueue needs a comparer for this type");
        }
    }

    static int NaturalCompare(const T& x, const T& y) {
        if (Less(x, y)) return -1;
        if (Less(y, x)) return 1;
        return 0;
    }

    Comparer comparer_;
    int type_ = 0;
    std::vector<T> heap_;
    int sz_ = 0;
};

template <typename T>
class PriorityQueue<T>::Enumerator {
public:
    explicit Enumerator(PriorityQueue& queue) : queue_(&queue) {}

    // Advances to the next element; false once every element has been yielded.
    bool MoveNext() {
        if (!started_) {
            started_ = true;
            while (queue_->Count() > 0) drained_.push_back(queue_->Pop());
        }
        if (next_ >= drained_.size()) return false;
        current_ = next_++;
        queue_->Push(drained_[current_]);
        return true;
    }

    // An enumeration cannot be restarted: its first step already emptied the queue.
    void Reset() { throw std::logic_error("PriorityQueue enumeration does not support Reset"); }

    const T& Current() const {
        if (!started_ || current_ >= drained_.size())
            throw std::out_of_range("Enumerator is not on an element");
        return drained_[current_];
    }

    // Range-for support: an input range that advances the enumerator as it goes.
    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        const T& operator*() const { return owner_->Current(); }
        Iterator& operator++() {
            if (!owner_->MoveNext()) owner_ = nullptr;
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return owner_ == nullptr; }

    private:
        friend class Enumerator;
        explicit Iterator(Enumerator* owner) : owner_(owner) {}
        Enumerator* owner_;
    };

    Iterator begin() {
        Iterator it(this);
        ++it;
        return it;
    }
    std::default_sentinel_t end() const { return {}; }

private:
    PriorityQueue* queue_;
    std::vector<T> drained_;
    std::size_t next_ = 0;
    std::size_t current_ = static_cast<std::size_t>(-1);
    bool started_ = false;
};

}  // namespace Vortil
