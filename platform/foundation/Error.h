#pragma once

#include <string>

// Any thread (an immutable value).
// A failure reported by a platform service: a domain, a code and a text for people.
class Error {
public:
    Error(std::string domain, long code, std::string localizedDescription);

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    const std::string& localizedDescription() const { return localizedDescription_; }

    bool operator==(const Error&) const = default;

private:
    std::string domain_;
    long code_;
    std::string localizedDescription_;
};
