// The host's connection text in its three spellings, and the password kept
// out of everything that is shown.
#include "data/connection_text.h"

#include <gtest/gtest.h>

namespace fvn {
namespace {

TEST(ConnectionTextTest, OdbcStyleMapsToDriverKeywords) {
  std::string error;
  const auto params = parse_connection_text(
      "Provider=MSDASQL.1;Driver={PostgreSQL Unicode};Server=10.0.0.5;Port=5433;Database=loja;Uid=caixa;Pwd={a;b}}c};",
      &error);
  ASSERT_TRUE(params) << error;
  EXPECT_EQ(params->get("host"), "10.0.0.5");
  EXPECT_EQ(params->get("port"), "5433");
  EXPECT_EQ(params->get("dbname"), "loja");
  EXPECT_EQ(params->get("user"), "caixa");
  EXPECT_EQ(params->get("password"), "a;b}c");
  EXPECT_EQ(params->get("connect_timeout"), "10") << "an unreachable server must not hang the till";
  EXPECT_EQ(params->describe(),
            "host=10.0.0.5 port=5433 dbname=loja user=caixa connect_timeout=10 application_name=fvn");
}

TEST(ConnectionTextTest, KeywordStringAndUriAreTheDriversOwn) {
  const auto keywords = parse_connection_text("host=127.0.0.1 port=55432 dbname=fvn user=fvn password='x y'");
  ASSERT_TRUE(keywords);
  EXPECT_EQ(keywords->get("password"), "x y");
  EXPECT_EQ(keywords->describe().find("x y"), std::string::npos);

  const auto uri = parse_connection_text("postgresql://caixa:s%3Bgr@db.loja:5432/vendas?connect_timeout=3");
  ASSERT_TRUE(uri);
  EXPECT_EQ(uri->get("host"), "db.loja");
  EXPECT_EQ(uri->get("password"), "s;gr");
  EXPECT_EQ(uri->get("connect_timeout"), "3");
  EXPECT_EQ(uri->describe().find("s;gr"), std::string::npos);
}

TEST(ConnectionTextTest, SameConnectionInOtherSpellingsSharesOneSession) {
  const auto a = parse_connection_text("host=h port=1 dbname=d user=u");
  const auto b = parse_connection_text("SERVER=h;PORT=1;DATABASE=d;UID=u");
  const auto c = parse_connection_text("host=h port=1 dbname=other user=u");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->session_key(), b->session_key());
  EXPECT_NE(a->session_key(), c->session_key());
}

TEST(ConnectionTextTest, UnusableTextsAreRefusedWithoutQuotingThem) {
  for (const char* text : {"", "   ", "host=x password='segredo", "Server=x;Pwd={segredo;", "nonsense segredo"}) {
    std::string error;
    EXPECT_FALSE(parse_connection_text(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(error.find("segredo"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace fvn
