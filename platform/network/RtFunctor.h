#pragma once
// Bound member calls carried as events (for CThreadSwitch). A target held through
// CRtBindAutoPtrWrapper is kept alive by the functor; a raw target must outlive it.

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtEventQueue.h"

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

template <class T>
class CRtBindAutoPtrWrapper {
public:
    explicit CRtBindAutoPtrWrapper(T* aPtr) : m_Ptr(aPtr) {}
    T* Get() const { return m_Ptr.Get(); }

private:
    CRtAutoPtr<T> m_Ptr;
};

namespace Function {

class Functor : public IRtEvent {};

namespace detail {
template <class T>
T* RawTarget(T* aTarget)
{
    return aTarget;
}
template <class T>
T* RawTarget(const CRtBindAutoPtrWrapper<T>& aTarget)
{
    return aTarget.Get();
}

// Texts are copied, so that the caller's buffer may go away before the call runs.
template <class A>
using Stored = std::conditional_t<std::is_same_v<std::decay_t<A>, const char*> || std::is_same_v<std::decay_t<A>, char*>,
                                  std::string, std::decay_t<A>>;

template <class A>
decltype(auto) Pass(A& aValue)
{
    if constexpr (std::is_same_v<A, std::string>)
        return aValue.c_str();
    else
        return (aValue);
}
}  // namespace detail

template <class P, class M, class... A>
class MemFunctorN : public Functor {
public:
    MemFunctorN(P aTarget, M aMember, A... aArgs)
        : m_Target(std::move(aTarget)), m_Member(aMember), m_Args(detail::Stored<A>(aArgs)...)
    {
    }

    RtResult OnEventFire() override
    {
        auto* target = detail::RawTarget(m_Target);
        if (!target)
            return RT_ERROR_NULL_POINTER;
        return std::apply([&](auto&... args) { return (target->*m_Member)(detail::Pass(args)...); }, m_Args);
    }

private:
    P m_Target;
    M m_Member;
    std::tuple<detail::Stored<A>...> m_Args;
};

template <class P, class M>
using MemFunctor0 = MemFunctorN<P, M>;
template <class P, class M, class A1>
using MemFunctor1 = MemFunctorN<P, M, A1>;
template <class P, class M, class A1, class A2>
using MemFunctor2 = MemFunctorN<P, M, A1, A2>;
template <class P, class M, class A1, class A2, class A3>
using MemFunctor3 = MemFunctorN<P, M, A1, A2, A3>;
template <class P, class M, class A1, class A2, class A3, class A4>
using MemFunctor4 = MemFunctorN<P, M, A1, A2, A3, A4>;

// new-allocated functor for a member call; the queue owns it once handed over.
template <class P, class M, class... A>
Functor* Bind(P aTarget, M aMember, A... aArgs)
{
    return new MemFunctorN<P, M, A...>(std::move(aTarget), aMember, aArgs...);
}

}  // namespace Function
