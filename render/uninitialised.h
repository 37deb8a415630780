#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace render {

// An allocator whose containers leave new elements of a trivial type
// uninitialised where none is given: memory a frame writes wholly before
// it reads any, grown with resize(), is not cleared first at every frame.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };

    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }

    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Arguments>
    void construct(U* at, Arguments&&... arguments)
    {
        std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this), at,
                                                            std::forward<Arguments>(arguments)...);
    }
};

// `buffer` holding `size` elements whose values need not be kept: where it
// must grow, it is emptied first, so that nothing is copied, and grown by
// a quarter more, so that the next picture's a little larger fits.
template <class Buffer>
void resizeDiscarding(Buffer& buffer, std::size_t size)
{
    if (size > buffer.capacity()) {
        buffer.clear();
        buffer.reserve(size + size / 4);
    }
    buffer.resize(size);
}

} // namespace render
