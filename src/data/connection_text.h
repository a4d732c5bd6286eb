// The host application's database connection text (GLO:CNXSTR) turned into
// the parameters of a PostgreSQL connection.
//
// Three spellings are accepted:
//   * a libpq keyword string:  host=127.0.0.1 port=5432 dbname=shop user=pdv
//   * a URI:                   postgresql://pdv:secret@127.0.0.1:5432/shop
//   * an ODBC-style text:      Server=127.0.0.1;Port=5432;Database=shop;Uid=pdv;Pwd=secret;
//     (keys in any case; a value may be wrapped in braces to hold ";";
//     Driver, Provider, DSN and other keys that mean nothing to PostgreSQL
//     are ignored).
// A connection time-out of 10 seconds is added when the text names none, so
// that an unreachable server is an error and never a hang.
//
// The password is kept only inside the parameters handed to the driver:
// describe() and every error text of this module leave it out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fvn {

struct ConnectionParams {
  // libpq keywords and values, in the order given.
  std::vector<std::pair<std::string, std::string>> values;

  [[nodiscard]] std::string get(std::string_view keyword) const;
  void set(std::string_view keyword, std::string value);

  // "host=... port=... dbname=... user=..." without the password, for logs
  // and messages.
  [[nodiscard]] std::string describe() const;

  // A key that identifies the server session: equal texts in different
  // spellings give the same key.
  [[nodiscard]] std::string session_key() const;
};

// Parses the connection text. On failure returns std::nullopt and sets
// `error` to a sentence that never quotes the text itself (it may hold a
// password).
std::optional<ConnectionParams> parse_connection_text(std::string_view text, std::string* error = nullptr);

}  // namespace fvn
