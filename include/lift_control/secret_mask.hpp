// Copyright 2026 lift_control authors
#ifndef LIFT_CONTROL__SECRET_MASK_HPP_
#define LIFT_CONTROL__SECRET_MASK_HPP_

#include <string>
#include <vector>

namespace lift_control {

// The cloud token authorises lift calls and must never reach a log: log lines show its first
// four characters, enough to tell two tokens apart, followed by "****".
std::string MaskSecret(const std::string& value);

// The one masking step for log text: every occurrence of one of the secrets' values becomes
// MaskSecret of it, however the text spells the value: each character as it stands,
// percent-encoded in either hex case or as a JSON escape, in any mix and across quotes.
// Spellings that overlap are masked as one, by the longest spelling where they start, so no
// tail is left shown; a mask inside a JSON string is JSON-escaped. Empty secrets are ignored.
// A text whose length times the secrets' lengths is far beyond any cloud answer's is masked
// whole, so that no log line stalls the thread that writes it.
std::string MaskSecrets(const std::string& text, const std::vector<std::string>& secrets);

// A form body with the token it carries in its "token" field masked.
std::string MaskFormToken(const std::string& body);

// JSON text with the known secrets masked, and with them every string value of a member
// named "token", whatever escapes or blanks spell the member: the value a login answer
// hands out is the token to be. A value that cannot be decoded is masked as it is written.
std::string MaskJsonToken(const std::string& text, const std::vector<std::string>& known = {});

// The percent-decoded values of the "token" fields of a form body.
std::vector<std::string> FormTokens(const std::string& body);

}  // namespace lift_control

#endif  // LIFT_CONTROL__SECRET_MASK_HPP_
