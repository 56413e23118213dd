#pragma once

#include "account/VeltAPIError.h"

#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace tarvelo {

/// A value or the account error that stood in its way.
template <class T> class AccountResult {
public:
    AccountResult(T value) : m_state(std::move(value)) {}
    AccountResult(VeltAPIError error) : m_state(AccountError(std::move(error))) {}
    AccountResult(PassedOnError error) : m_state(AccountError(std::move(error))) {}
    AccountResult(AccountError error) : m_state(std::move(error)) {}

    [[nodiscard]] bool ok() const { return m_state.index() == 0; }
    [[nodiscard]] explicit operator bool() const { return ok(); }
    [[nodiscard]] const T &value() const { return std::get<0>(m_state); }
    [[nodiscard]] T &value() { return std::get<0>(m_state); }
    [[nodiscard]] const AccountError &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, AccountError> m_state;
};

/// The end of an operation that yields nothing: none on success, else the error.
using AccountDone = std::function<void(const std::optional<AccountError> &error)>;

} // namespace tarvelo
