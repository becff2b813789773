/*
 * Checks the credentials given for HTTP Digest challenges, both against fixed examples and against
 * responses computed separately in Python. Answer takes method, target, challenge, user and
 * password and returns the whole credentials text, or an empty string when it cannot answer. With
 * a client nonce set beforehand the text can be compared literally; a generated one is read back
 * with FieldOf and passed to PythonResponses. The object keeps the nonce count between answers, so
 * the order of calls on it matters.
 */
#include "platform/network/RtHttpDigestAuth.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "ToolRunner.h"

namespace {
const char* kRfcChallenge =
    "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
    "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"";

// What a response field is computed from, for "Mufasa" in the realm "zul" with the password
// "Circle Of Life".
struct ResponseInputs {
  // Selects the session variant, in which nonce and cnonce also go into the first hash.
  bool sess;
  // When false, nc stays out of the hash and cnonce counts only if sess is set.
  bool qop;
  std::string method;
  std::string uri;
  std::string nonce;
  std::string nc;
  std::string cnonce;
};

// The response fields computed by Python's hashlib from the same inputs, one per input.
std::vector<std::string> PythonResponses(const std::vector<ResponseInputs>& aInputs) {
  std::string lines;
  for (const ResponseInputs& in : aInputs) {
    // The script splits at single spaces and holds these lines in a triple-quoted string, so no
    // field may contain a space, quote or backslash. An empty cnonce works: the line ends in a
    // space and split still yields seven fields.
    lines += std::string(in.sess ? "1" : "0") + " " + (in.qop ? "1" : "0") + " " + in.method + " " + in.uri + " " +
             in.nonce + " " + in.nc + " " + in.cnonce + "\n";
  }
  // In the session variant the inner hash enters as its 16 raw bytes, not as 32 hexadecimal
  // digits; the results agree only if the tested class does the same.
  std::string script =
      "import hashlib\n"
      "h=lambda b: hashlib.md5(b).hexdigest().encode()\n"
      "u,r,p=b'Mufasa',b'zul',b'Circle Of Life'\n"
      "for line in \"\"\"" + lines + "\"\"\".splitlines():\n"
      "    sess,qop,m,uri,n,nc,c=[f.encode() for f in line.split(' ')]\n"
      "    ha1=h(u+b':'+r+b':'+p)\n"
      "    if sess==b'1': ha1=h(hashlib.md5(u+b':'+r+b':'+p).digest()+b':'+n+b':'+c)\n"
      "    ha2=h(m+b':'+uri)\n"
      "    print((h(ha1+b':'+n+b':'+nc+b':'+c+b':auth:'+ha2) if qop==b'1' else h(ha1+b':'+n+b':'+ha2)).decode())\n";
  // The dash makes Python read the script from standard input, so it needs no shell quoting.
  std::istringstream output(RunTool("python3 -", script));
  std::vector<std::string> responses;
  for (std::string line; std::getline(output, line);) responses.push_back(line);
  return responses;
}

std::string PythonResponse(bool aSess, bool aQop, const std::string& aUri) {
  // Nonce, count and client nonce are fixed, so a caller's challenge has to use abc123 and its
  // object the same client nonce. If Python printed nothing, at throws instead of reading past the
  // end.
  return PythonResponses({{aSess, aQop, "CONNECT", aUri, "abc123", "00000001", "0123456789abcdef"}}).at(0);
}

// The value of a field of Digest credentials ("" when absent).
std::string FieldOf(const std::string& aCredentials, const std::string& aName) {
  // The leading space keeps a name from matching the tail of a longer one: nonce is not found
  // inside cnonce.
  size_t at = aCredentials.find(" " + aName + "=");
  if (at == std::string::npos) return "";
  // Steps over the space, the name and the equals sign, for nc 2 + 2 = 4 characters.
  at += aName.size() + 2;
  if (aCredentials[at] == '"') return aCredentials.substr(at + 1, aCredentials.find('"', at + 1) - at - 1);
  // An unquoted value runs to the next comma. For the last field find returns npos, and substr
  // cuts the huge length down to the rest of the text.
  return aCredentials.substr(at, aCredentials.find(',', at) - at);
}
}  // namespace

TEST(RtHttpDigestAuthTest, AnswersTheRfcExample) {
  CRtHttpDigestAuth digest;
  // Without this the client nonce would differ from run to run and the literal below could not
  // match.
  digest.SetClientNonce("0a4f113b");
  EXPECT_EQ("Digest username=\"Mufasa\", realm=\"testrealm@host.com\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
            "uri=\"/dir/index.html\", response=\"6629fae49393a05397450978507c4ef1\", "
            "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", qop=auth, nc=00000001, cnonce=\"0a4f113b\"",
            digest.Answer("GET", "/dir/index.html", kRfcChallenge, "Mufasa", "Circle Of Life"));
}

TEST(RtHttpDigestAuthTest, SessionAlgorithmAndPlainAnswerAgreeWithPython) {
  CRtHttpDigestAuth sess;
  sess.SetClientNonce("0123456789abcdef");
  // The qop list is separated by a space here instead of a comma, and auth is still picked from
  // it.
  EXPECT_EQ("Digest username=\"Mufasa\", realm=\"zul\", nonce=\"abc123\", uri=\"h:443\", algorithm=MD5-sess, "
            "response=\"" + PythonResponse(true, true, "h:443") + "\", qop=auth, nc=00000001, "
            "cnonce=\"0123456789abcdef\"",
            sess.Answer("CONNECT", "h:443", "Digest realm=\"zul\", nonce=\"abc123\", "
                                     "algorithm=MD5-sess, qop=\"auth auth-int\"", "Mufasa", "Circle Of Life"));
  CRtHttpDigestAuth plain;
  // The challenge has unquoted values and offers neither qop nor algorithm. The answer then leaves
  // out algorithm, qop, nc and cnonce, so no client nonce has to be set.
  EXPECT_EQ("Digest username=\"Mufasa\", realm=\"zul\", nonce=\"abc123\", uri=\"h:443\", response=\"" +
                PythonResponse(false, false, "h:443") + "\"",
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
      // Whatever goes into the credentials may not end their line: not from the user, nor from
      // the server's challenge.
      {"Digest realm=\"r\", nonce=\"n\"", "u\r\nX-Injected: 1"},
      {"Digest realm=\"r\rX-Injected: 1\", nonce=\"n\"", "u"},
      {"Digest realm=\"r\", nonce=\"n\x01\"", "u"},
      {"Digest realm=\"r\", nonce=\"n\", opaque=\"o\x7f\"", "u"},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that no challenge can profit from fields of an earlier one.
    CRtHttpDigestAuth digest;
    EXPECT_EQ("", digest.Answer("CONNECT", "h:443", c.challenge, c.user, "p")) << c.challenge;
  }
  CRtHttpDigestAuth digest;
  // The target is copied into the uri field, so a line feed in it must refuse the answer too.
  EXPECT_EQ("", digest.Answer("GET", "/a\nX-Injected: 1", "Digest realm=\"r\", nonce=\"n\"", "u", "p"));
  // A tab is white space, not a line's end.
  EXPECT_NE("", digest.Answer("GET", "/a", "Digest realm=\"r\tr\", nonce=\"n\"", "u", "p"));
}

TEST(RtHttpDigestAuthTest, AnswersTheMd5ExampleOfRfc7616) {
  CRtHttpDigestAuth digest;
  digest.SetClientNonce("f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ");
  // The password has a small "of" here, unlike in the other tests; the response depends on that
  // letter's case. The algorithm is named in the answer because the challenge names it.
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
    // Sixteen hexadecimal digits are 64 bits, so a repeat among 200 values would point to a poor
    // source and not to chance.
    EXPECT_TRUE(seen.insert(cnonce).second);
    digits += cnonce;
  }
  // With 200 * 16 = 3200 digits collected, a random source leaves one of the sixteen out
  // practically never.
  for (char digit : std::string("0123456789abcdef")) EXPECT_NE(std::string::npos, digits.find(digit)) << digit;
}

TEST(RtHttpDigestAuthTest, StaleNonceIsReadFromTheDigestChallengeOnly) {
  struct Case {
    // Several challenges may stand in one string, each on its own line, the way CRtHttpHeaderArray
    // joins repeated WWW-Authenticate fields.
    const char* challenges;
    // The word counts in either case, quoted or not. A challenge with an open quote gives false
    // although the text stale=true occurs in it.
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

// Two requests answer one challenge, each with its own method and target; with qop the nonce
// count goes up from 00000001 and each request has a client nonce of its own.
TEST(RtHttpDigestAuthTest, EachRequestAnswersTheChallengeForItself) {
  struct Case {
    const char* challenge;
    bool sess;
    bool qop;
    const char* algorithm;  // as the credentials name it
    // Empty here, as for the algorithm, means that the credentials must not contain the field at
    // all.
    const char* opaque;
  } cases[] = {
      {"Digest realm=\"zul\", nonce=\"abc123\"", false, false, "", ""},
      {"Digest realm=\"zul\", nonce=\"abc123\", algorithm=MD5", false, false, "MD5", ""},
      {"Digest realm=\"zul\", qop=\"auth\", nonce=\"abc123\", opaque=\"op\", algorithm=MD5", false, true, "MD5", "op"},
      {"Digest realm=\"zul\", nonce=\"abc123\", algorithm=MD5-sess, qop=\"auth,auth-int\"", true, true, "MD5-sess", ""},
  };
  const std::pair<std::string, std::string> requests[] = {{"GET", "/a"}, {"POST", "/b?x=1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.challenge);
    // Both requests share this object because it carries the nonce count. Each case gets a new
    // one, as all of them use the nonce abc123 and the count could otherwise run on.
    CRtHttpDigestAuth digest;
    std::vector<std::string> answers;
    std::vector<ResponseInputs> inputs;
    for (size_t i = 0; i < 2; ++i) {
      const auto& [method, uri] = requests[i];
      answers.push_back(digest.Answer(method, uri, c.challenge, "Mufasa", "Circle Of Life"));
      // The client nonce is generated, so it can only be learned from the answer; without qop the
      // field is absent and this stays empty.
      std::string cnonce = FieldOf(answers.back(), "cnonce");
      // Gives 00000001 and 00000002; the fixed padding fits a single digit only.
      inputs.push_back({c.sess, c.qop, method, uri, "abc123", "0000000" + std::to_string(i + 1), cnonce});
    }
    std::vector<std::string> responses = PythonResponses(inputs);
    // Stops here if Python failed, before the loop below indexes the responses.
    ASSERT_EQ(2u, responses.size());
    for (size_t i = 0; i < 2; ++i) {
      std::string expected = "Digest username=\"Mufasa\", realm=\"zul\", nonce=\"abc123\", uri=\"" + inputs[i].uri + "\"";
      if (*c.algorithm) expected += std::string(", algorithm=") + c.algorithm;
      expected += ", response=\"" + responses[i] + "\"";
      if (*c.opaque) expected += std::string(", opaque=\"") + c.opaque + "\"";
      if (c.qop) expected += ", qop=auth, nc=" + inputs[i].nc + ", cnonce=\"" + inputs[i].cnonce + "\"";
      EXPECT_EQ(expected, answers[i]);
    }
    if (c.qop) {
      EXPECT_EQ(16u, inputs[0].cnonce.size());
      EXPECT_NE(inputs[0].cnonce, inputs[1].cnonce);
    }
  }
}

// A later challenge replaces every field of the one answered before; its nonce count starts at
// 00000001 when its nonce is new and goes on while the nonce stays.
TEST(RtHttpDigestAuthTest, ANewChallengeReplacesTheOneBeforeWhole) {
  const char* before = "Digest realm=\"old\", nonce=\"n1\", opaque=\"o1\", qop=\"auth\", algorithm=MD5-sess";
  // It lacks the opaque and algorithm of the challenge before, so a leftover o1 or MD5-sess would
  // show in the comparison.
  const char* after = "Digest realm=\"zul\", nonce=\"n2\", qop=\"auth\"";
  CRtHttpDigestAuth reused;
  // A client nonce that was set stays in use for later answers, which lets the texts of both
  // objects be compared whole.
  reused.SetClientNonce("0123456789abcdef");
  ASSERT_NE("", reused.Answer("GET", "/a", before, "Mufasa", "Circle Of Life"));
  // The second answer brings the count for n1 to 2, so a count that failed to restart would show
  // as 00000003 under n2.
  ASSERT_NE("", reused.Answer("GET", "/a", before, "Mufasa", "Circle Of Life"));
  CRtHttpDigestAuth fresh;
  fresh.SetClientNonce("0123456789abcdef");
  std::string expected = fresh.Answer("GET", "/b", after, "Mufasa", "Circle Of Life");
  EXPECT_EQ("Digest username=\"Mufasa\", realm=\"zul\", nonce=\"n2\", uri=\"/b\", response=\"" +
                PythonResponses({{false, true, "GET", "/b", "n2", "00000001", "0123456789abcdef"}}).at(0) +
                "\", qop=auth, nc=00000001, cnonce=\"0123456789abcdef\"",
            expected);
  EXPECT_EQ(expected, reused.Answer("GET", "/b", after, "Mufasa", "Circle Of Life"));
  // The nonce n2 is answered a second time by this object, so the count goes on from 1 to 2.
  EXPECT_EQ("00000002", FieldOf(reused.Answer("GET", "/b", after, "Mufasa", "Circle Of Life"), "nc"));
}
