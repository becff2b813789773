#include "platform/network/RtHttpDigestAuth.h"

#include <gtest/gtest.h>

#include <set>

#include "ToolRunner.h"

namespace {
const char* kRfcChallenge =
    "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
    "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"";

// The response field computed by Python's hashlib from the same inputs.
std::string PythonResponse(const std::string& aHa1Kind, bool aQop, const std::string& aUri) {
  std::string script =
      "import hashlib\n"
      "h=lambda b: hashlib.md5(b).hexdigest()\n"
      "u,r,p,n,c,nc=b'Mufasa',b'zul',b'Circle Of Life',b'abc123',b'0123456789abcdef',b'00000001'\n"
      "ha1=h(u+b':'+r+b':'+p).encode()\n"
      "if '" + aHa1Kind + "'=='sess': ha1=h(hashlib.md5(u+b':'+r+b':'+p).digest()+b':'+n+b':'+c).encode()\n"
      "ha2=h(b'CONNECT:" + aUri + "').encode()\n" +
      (aQop ? "print(h(ha1+b':'+n+b':'+nc+b':'+c+b':auth:'+ha2),end='')\n" : "print(h(ha1+b':'+n+b':'+ha2),end='')\n");
  return RunTool("python3 -", script);
}
}  // namespace

TEST(RtHttpDigestAuthTest, AnswersTheRfcExample) {
  CRtHttpDigestAuth digest;
  digest.SetClientNonce("0a4f113b");
  EXPECT_EQ("Digest username=\"Mufasa\", realm=\"testrealm@host.com\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
            "uri=\"/dir/index.html\", response=\"6629fae49393a05397450978507c4ef1\", "
            "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", qop=auth, nc=00000001, cnonce=\"0a4f113b\"",
            digest.Answer("GET", "/dir/index.html", kRfcChallenge, "Mufasa", "Circle Of Life"));
}

TEST(RtHttpDigestAuthTest, SessionAlgorithmAndPlainAnswerAgreeWithPython) {
  CRtHttpDigestAuth sess;
  sess.SetClientNonce("0123456789abcdef");
  EXPECT_EQ("Digest username=\"Mufasa\", realm=\"zul\", nonce=\"abc123\", uri=\"h:443\", algorithm=MD5-sess, "
            "response=\"" + PythonResponse("sess", true, "h:443") + "\", qop=auth, nc=00000001, "
            "cnonce=\"0123456789abcdef\"",
            sess.Answer("CONNECT", "h:443", "Digest realm=\"zul\", nonce=\"abc123\", "
                                     "algorithm=MD5-sess, qop=\"auth auth-int\"", "Mufasa", "Circle Of Life"));
  CRtHttpDigestAuth plain;
  EXPECT_EQ("Digest username=\"Mufasa\", realm=\"zul\", nonce=\"abc123\", uri=\"h:443\", response=\"" +
                PythonResponse("md5", false, "h:443") + "\"",
            plain.Answer("CONNECT", "h:443", "Digest realm=zul,nonce=abc123", "Mufasa",
                                      "Circle Of Life"));
}

TEST(RtHttpDigestAuthTest, UnanswerableChallengesGiveNoCredentials) {
  struct Case {
    const char* challenge;
    const char* user;
  } cases[] = {
      {"Digest realm=\"r\", nonce=\"n\", algorithm=SHA-256", "u"},
      {"Digest realm=\"r\", nonce=\"n", "u"},  // quote never closed
      {"Digest realm=\"r\", nonce=", "u"},
      {"Basic realm=\"r\"", "u"},
      {"Digest realm=\"r\", nonce=\"n\"", ""},
  };
  for (const Case& c : cases) {
    CRtHttpDigestAuth digest;
    EXPECT_EQ("", digest.Answer("CONNECT", "h:443", c.challenge, c.user, "p")) << c.challenge;
  }
}

TEST(RtHttpDigestAuthTest, AnswersTheMd5ExampleOfRfc7616) {
  CRtHttpDigestAuth digest;
  digest.SetClientNonce("f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ");
  EXPECT_EQ("Digest username=\"Mufasa\", realm=\"http-auth@example.org\", "
            "nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", uri=\"/dir/index.html\", algorithm=MD5, "
            "response=\"8ca523f5e9506fed4657c9700eebdbec\", opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\", "
            "qop=auth, nc=00000001, cnonce=\"f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ\"",
            digest.Answer("GET", "/dir/index.html",
                          "Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", algorithm=MD5, "
                          "nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
                          "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"",
                          "Mufasa", "Circle of Life"));
}

// Client nonces come from the system's random source: every hexadecimal digit occurs, and no
// two of them repeat.
TEST(RtHttpDigestAuthTest, ClientNoncesAreRandom) {
  std::set<std::string> seen;
  std::string digits;
  for (int i = 0; i < 200; ++i) {
    std::string cnonce = CRtHttpDigestAuth::NewClientNonce();
    ASSERT_EQ(16u, cnonce.size());
    EXPECT_EQ(std::string::npos, cnonce.find_first_not_of("0123456789abcdef"));
    EXPECT_TRUE(seen.insert(cnonce).second);
    digits += cnonce;
  }
  for (char digit : std::string("0123456789abcdef")) EXPECT_NE(std::string::npos, digits.find(digit)) << digit;
}

TEST(RtHttpDigestAuthTest, StaleNonceIsReadFromTheDigestChallengeOnly) {
  struct Case {
    const char* challenges;
    bool stale;
  } cases[] = {
      {"Digest realm=\"r\", nonce=\"n\", stale=true", true},
      {"Digest realm=\"r\", stale=\"TRUE\", nonce=\"n\"", true},
      {"Basic realm=\"r\"\nDigest realm=\"r\", nonce=\"n\", stale=True", true},
      {"Digest realm=\"r\", nonce=\"n\", stale=false", false},
      {"Digest realm=\"r\", nonce=\"n\"", false},
      {"Basic realm=\"r\", stale=true", false},
      {"Digest realm=\"r\", nonce=\"n, stale=true", false},  // quote never closed
  };
  for (const Case& c : cases) EXPECT_EQ(c.stale, CRtHttpDigestAuth::SaysNonceIsStale(c.challenges)) << c.challenges;
}
