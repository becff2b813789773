/*
 * Builds raw byte streams that break the messaging protocol in chosen ways and scripts a loopback
 * server to send them around a client's login. The catalogue pairs bytes with the outcome expected
 * of the client; the bytes sit in callables that run when the login request arrives, since some
 * need that request or the session's cipher. Two paths make frames: one encodes a frame under the
 * session token, the other puts a head before bytes taken as they are, so that length, cipher and
 * body may disagree. A case must be handed to play() before the client signs in, and the server
 * object must live as long as its script may run.
 */
#include "testing/messaging/HostileMessagingServer.h"

#include <random>

#include "IMSDK/utilites/DES3Util.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/Gzip.h"

namespace testkit {

namespace {

using Ending = HostileMessagingServer::Ending;
using Outcome = HostileMessagingServer::Outcome;
using Server = HostileMessagingServer;

constexpr std::size_t TOKEN_LENGTH = 32;  // what the client keeps of a token, padded with blanks

// The generator's sequence is fixed by the C++ standard, so a count and seed give the same bytes
// on each run and a failing case can be repeated. The catalogue gives its random bodies different
// seeds, 1 to 8.
std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// The whole size is reserved first, because the catalogue asks for up to 3,000,000 pieces and
// growing step by step would copy the text again and again.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// A plain frame whose body is exactly these bytes; the client splits it itself.
std::string plainFrame(const std::string& body) {
    // The defaults of rawFrame apply: the notice code, cipher 0 and status 0.
    return Server::rawFrame(body);
}

// The keys are numbered so that no two props collapse into one. A count of 2 gives "x", "k0:v",
// "k1:v" and then the empty line that ends the props.
std::string propsFrame(std::size_t count) {
    std::string body = "x\n";
    for (std::size_t i = 0; i < count; ++i) body += "k" + std::to_string(i) + ":v\n";
    return plainFrame(body + "\n");
}

// The length is text, so that it can be negative, too large or no number. The content behind the
// empty line is 11 bytes, ten digits and a line feed, whatever the length claims; "1000" therefore
// announces far more than follows.
std::string contentLengthFrame(const std::string& length) {
    return plainFrame("x\ncontent-length:" + length + "\n\n0123456789\n");
}

// A login reply whose token, deciphered, is this text.
std::string loginWithToken(const Server& server, const MessagingFrame& login, const std::string& token) {
    // Only the token differs from a normal accepting reply. The frames made by sessionFrame still
    // use the server's own token, so the two sides may disagree about the key afterwards.
    MessagingFrame reply = server.acceptedLogin(login);
    reply.props["msgtoken"] = DES3Util::AES256Encrypt(token).value_or("");
    return server.sessionFrame(reply);
}

// A login reply naming the user and the server as given.
std::string loginAs(const Server& server, const MessagingFrame& login, const std::string& userName,
                    const std::string& ssid) {
    // The indexes follow the order of params in acceptedLogin: 1 is the server id, 3 the user
    // name. A change of order there must be made here too.
    MessagingFrame reply = server.acceptedLogin(login);
    reply.params[1] = ssid;
    reply.params[3] = userName;
    return server.sessionFrame(reply);
}

// For bytes that take the place of the login reply. The flag true makes play() leave out the
// accepting reply, and the outcome is fixed, as no sign-in may come of these.
Server::Input answersLogin(std::string name, std::function<std::string(const Server&, const MessagingFrame&)> bytes,
                           Ending ending = Ending::Open) {
    return {std::move(name), true, std::move(bytes), ending, Outcome::NotSignedIn};
}

// The bytes are made when the case is played: the catalogue itself stays cheap to build.
Server::Input followsLogin(std::string name, std::function<std::string()> bytes, Ending ending, Outcome outcome) {
    // The callable is moved into the closure, so that the returned input owns it after this call
    // has ended.
    return {std::move(name), false, [bytes = std::move(bytes)](const Server&, const MessagingFrame&) { return bytes(); },
            ending, outcome};
}

// For bytes that need the server, such as frames enciphered as its session asks. The connection
// stays open in these cases.
Server::Input followsLogin(std::string name, std::function<std::string(const Server&)> bytes, Outcome outcome) {
    return {std::move(name), false,
            [bytes = std::move(bytes)](const Server& server, const MessagingFrame&) { return bytes(server); },
            Ending::Open, outcome};
}

// The bytes are themselves an accepting login reply with something odd in it, so they replace the
// usual one, yet the session is expected to open and the probe to be read.
Server::Input signsInWith(std::string name, std::function<std::string(const Server&, const MessagingFrame&)> bytes) {
    return {std::move(name), true, std::move(bytes), Ending::Open, Outcome::SessionGoesOn};
}

}  // namespace

// A case marked SessionGoesOn must consist of whole frames by their announced lengths. With a byte
// too few or too many, the probe that play() appends would not start at a frame boundary and could
// not be read as a frame.
std::vector<HostileMessagingServer::Input> HostileMessagingServer::catalogue() {
    // The length counts the head's 16 bytes too, so 116 announces a body of 100, of which 50 are
    // sent. The ending then decides the case: a close or reset cuts the body short, an open
    // connection leaves the client waiting.
    const auto cutBody = [] { return head(116) + std::string(50, 'x'); };
    return {
        // Lengths the client must refuse before it reads a body.
        followsLogin("Length0", [] { return head(0); }, Ending::Open, Outcome::SessionEnds),
        followsLogin("Length15", [] { return head(15); }, Ending::Open, Outcome::SessionEnds),
        followsLogin("Length16", [] { return head(16); }, Ending::Open, Outcome::SessionEnds),
        followsLogin("Length17", [] { return head(17) + "\n"; }, Ending::Open, Outcome::SessionGoesOn),
        followsLogin("LengthNegative", [] { return head(-1); }, Ending::Open, Outcome::SessionEnds),
        followsLogin("LengthMinimum", [] { return head(INT32_MIN); }, Ending::Open, Outcome::SessionEnds),
        followsLogin("LengthBeyondTheCap", [] { return head(CLIENT_FRAME_CAP + 1); }, Ending::Open, Outcome::SessionEnds),
        answersLogin("LoginAnsweredWithLength0", [](const Server&, const MessagingFrame&) { return head(0, 8); }),
        answersLogin("LoginAnsweredWithLengthBeyondTheCap",
                     [](const Server&, const MessagingFrame&) { return head(CLIENT_FRAME_CAP + 1, 8); }),

        // Frames cut short, and a peer that stops talking.
        followsLogin("HeadCutByClose", [] { return head(40).substr(0, 9); }, Ending::Close, Outcome::SessionEnds),
        followsLogin("HeadCutByReset", [] { return head(40).substr(0, 9); }, Ending::Reset, Outcome::SessionEnds),
        followsLogin("BodyCutByClose", cutBody, Ending::Close, Outcome::SessionEnds),
        followsLogin("BodyCutByReset", cutBody, Ending::Reset, Outcome::SessionEnds),
        followsLogin("StallInTheBody", cutBody, Ending::Open, Outcome::SessionStalls),
        answersLogin("LoginAnsweredWithACutHeadAndClose",
                     [](const Server&, const MessagingFrame&) { return head(40, 8).substr(0, 5); }, Ending::Close),
        answersLogin("LoginAnsweredWithACutBodyAndReset",
                     [](const Server&, const MessagingFrame&) { return head(116, 8) + "x"; }, Ending::Reset),
        answersLogin("LoginNeverAnswered", [](const Server&, const MessagingFrame&) { return std::string(); }),

        // Bodies that cannot be deciphered or split.
        followsLogin("RandomBody", [] { return plainFrame(randomBytes(4096, 1)); }, Ending::Open, Outcome::SessionGoesOn),
        followsLogin("RandomBodyUnderAes", [] { return rawFrame(randomBytes(4096, 2), NOTICE_CODE, 1); }, Ending::Open,
                     Outcome::SessionGoesOn),
        followsLogin("RandomBodyUnderSm4", [] { return rawFrame(randomBytes(4096, 3), NOTICE_CODE, 2); }, Ending::Open,
                     Outcome::SessionGoesOn),
        followsLogin("AesBodyNotOfWholeBlocks", [] { return rawFrame(randomBytes(17, 4), NOTICE_CODE, 1); }, Ending::Open,
                     Outcome::SessionGoesOn),
        followsLogin("UnknownCipher", [] { return rawFrame("x\n\n", NOTICE_CODE, 7); }, Ending::Open, Outcome::SessionGoesOn),
        answersLogin("LoginAnsweredWithARandomBody",
                     [](const Server&, const MessagingFrame&) { return rawFrame(randomBytes(300, 5), 8, 0, 1); }),
        answersLogin("LoginAnsweredUndecipherably",
                     [](const Server&, const MessagingFrame&) { return rawFrame(randomBytes(33, 6), 8, 1); }),
        followsLogin("BodyWithoutLineFeeds", [] { return plainFrame(repeated("abc def ", 1000)); }, Ending::Open,
                     Outcome::SessionGoesOn),
        followsLogin("ParamsLineOfMillionsOfParams", [] { return plainFrame(repeated("a ", 3'000'000) + "\n\n"); }, Ending::Open,
                     Outcome::SessionGoesOn),
        followsLogin("OneHugeParam", [] { return plainFrame(std::string(3'000'000, 'p') + "\n\n"); }, Ending::Open,
                     Outcome::SessionGoesOn),
        followsLogin("HugePropLine", [] { return plainFrame("x\nk:" + std::string(3'000'000, 'v') + "\n\n"); }, Ending::Open,
                     Outcome::SessionGoesOn),
        followsLogin("ThousandsOfProps", [] { return propsFrame(5000); }, Ending::Open, Outcome::SessionGoesOn),
        followsLogin("ContentLongerThanTheBody", [] { return contentLengthFrame("1000"); }, Ending::Open, Outcome::SessionGoesOn),
        followsLogin("ContentLengthNegative", [] { return contentLengthFrame("-5"); }, Ending::Open, Outcome::SessionGoesOn),
        followsLogin("ContentLengthNotANumber", [] { return contentLengthFrame("ten"); }, Ending::Open, Outcome::SessionGoesOn),
        followsLogin("ContentLengthOverflowing", [] { return contentLengthFrame("99999999999999999999999"); }, Ending::Open,
                     Outcome::SessionGoesOn),
        followsLogin("EmptyEscapes", [] { return plainFrame("%\n%%:%zz\n\n"); }, Ending::Open, Outcome::SessionGoesOn),

        // Accepting replies that say nothing of the user: no sign-in can come of them.
        answersLogin("LoginAcceptedWithARandomBody",
                     [](const Server&, const MessagingFrame&) { return rawFrame(randomBytes(300, 7), 8); }),
        answersLogin("LoginAcceptedWithNulBytes",
                     [](const Server&, const MessagingFrame&) { return rawFrame(std::string(64, '\0'), 8); }),
        answersLogin("LoginAcceptedUnderAnUnknownCipher",
                     [](const Server&, const MessagingFrame&) { return rawFrame(randomBytes(64, 8), 8, 7); }),
        answersLogin("LoginAcceptedWithLength17", [](const Server&, const MessagingFrame&) { return head(17, 8) + "\n"; }),
        answersLogin("LoginAcceptedWithEmptyParams", [](const Server&, const MessagingFrame&) { return rawFrame("\n\n", 8); }),
        answersLogin("LoginAcceptedWithBrokenEscapes",
                     [](const Server&, const MessagingFrame&) { return rawFrame("%\n%%:%zz\n\n", 8); }),
        answersLogin("LoginAcceptedWithoutTheUser", [](const Server& s, const MessagingFrame& l) {
            // The reply stays well formed and accepting, with its token and cipher. The user and
            // server ids are empty, and the list ends after the account, so there is no user name
            // at index 3.
            MessagingFrame reply = s.acceptedLogin(l);
            reply.params = {"", "", "ann"};
            return s.sessionFrame(reply);
        }),

        // Replies to requests the client never sent: the session goes on as it was.
        followsLogin("RefusedLoginUnasked", [](const Server& s) {
            // Sent behind the accepting reply, when the login is already settled. Having the login
            // code, it travels plain even in a session with a cipher.
            MessagingFrame refusal;
            refusal.cmdCode = XJCmdCode::CMD_LGN();
            refusal.cmdStatus = 1;
            refusal.params = {"3"};
            return s.sessionFrame(refusal);
        }, Outcome::SessionGoesOn),
        followsLogin("LogoutReplyUnasked", [](const Server& s) {
            MessagingFrame reply;
            reply.cmdCode = XJCmdCode::CMD_OUT();
            return s.sessionFrame(reply);
        }, Outcome::SessionGoesOn),

        // Session tokens that do not fit.
        signsInWith("TokenOfInvalidText",
                    [](const Server& s, const MessagingFrame& l) { return loginWithToken(s, l, "\xff\xfe\x80tok"); }),
        signsInWith("TokenOf31Characters",
                    [](const Server& s, const MessagingFrame& l) { return loginWithToken(s, l, std::string(31, 't')); }),
        signsInWith("TokenOf32Characters",
                    [](const Server& s, const MessagingFrame& l) { return loginWithToken(s, l, std::string(32, 't')); }),
        signsInWith("TokenOf33Characters",
                    [](const Server& s, const MessagingFrame& l) { return loginWithToken(s, l, std::string(33, 't')); }),
        signsInWith("TokenOf1000Characters",
                    [](const Server& s, const MessagingFrame& l) { return loginWithToken(s, l, std::string(1000, 't')); }),
        signsInWith("TokenNotBase64", [](const Server& s, const MessagingFrame& l) {
            // Set directly and not through loginWithToken, which would encipher the text and so
            // turn it into a well-formed token.
            MessagingFrame reply = s.acceptedLogin(l);
            reply.props["msgtoken"] = "!!not base64!!";
            return s.sessionFrame(reply);
        }),

        // Names that must not become paths outside the client's home.
        signsInWith("UserNameWithSlashes",
                    [](const Server& s, const MessagingFrame& l) { return loginAs(s, l, "/tmp/zul-hostile-evil", "S1"); }),
        signsInWith("UserNameClimbingOut",
                    [](const Server& s, const MessagingFrame& l) { return loginAs(s, l, "../../x", "S1"); }),
        signsInWith("ServerIdClimbingOut",
                    [](const Server& s, const MessagingFrame& l) { return loginAs(s, l, "Ann", "/../../../y"); }),
        signsInWith("UserNameWithNul",
                    [](const Server& s, const MessagingFrame& l) { return loginAs(s, l, std::string("a\0b", 3), "S1"); }),
        signsInWith("UserNameWithControlCharacters",
                    [](const Server& s, const MessagingFrame& l) { return loginAs(s, l, "a\x01\n\tb\x7f", "S1"); }),

        // Zipped content that unpacks to far more than any frame.
        followsLogin("GzipBomb", [](const Server& s) {
            // The count is 2 * 64 MiB >> 20 = 128 members, the product being taken before the
            // shift. Unpacked they make 128 MiB, twice the frame cap, while the packed frame stays
            // far below it.
            MessagingFrame bomb;
            bomb.cmdCode = XJCmdCode::CMD_GUL();
            bomb.params = {"0", "sync"};
            bomb.props["datazip"] = "1";
            // Gzip members may follow each other: a megabyte of zeros, packed once, many times over.
            bomb.content = repeated(oskit::Gzip::compress(std::string(1 << 20, '\0')), 2 * CLIENT_FRAME_CAP >> 20);
            return s.sessionFrame(bomb);
        }, Outcome::SessionGoesOn),

        // More than any client asked for.
        followsLogin("FloodOfNotices", [](const Server& s) {
            // The notices are joined into one string of 5000 separate frames, "n0" to "n4999", so
            // that they are handed over without a pause between them.
            std::string flood;
            for (int i = 0; i < 5000; ++i) flood += s.notice({"n" + std::to_string(i)});
            return flood;
        }, Outcome::SessionGoesOn),
        followsLogin("RepliesToRequestsNeverSent", [](const Server& s) {
            std::string replies;
            // The braces make -1 an int16_t, because the elements of the list must share one type.
            for (const int16_t code : {XJCmdCode::CMD_MSG(), XJCmdCode::CMD_RCM(), NOTICE_CODE, int16_t{-1}}) {
                MessagingFrame reply;
                reply.cmdCode = code;
                // One fixed order number for the four replies, standing for a request that was not
                // made.
                reply.cmdOrder = 7777;
                reply.params = {"u9", "S9"};
                replies += s.sessionFrame(reply);
            }
            return replies;
        }, Outcome::SessionGoesOn),
    };
}

// The inner server gets the same padded token that sessionFrame encodes with, so that both work
// under one key.
HostileMessagingServer::HostileMessagingServer(uint8_t encryptType) : encryptType_(encryptType) {
    server_.setToken(sessionToken());
}

// Nothing is sent here; the script runs when a login arrives. The input is copied into it, so the
// caller's may go, but this object is held by pointer and must stay.
void HostileMessagingServer::play(const Input& input) {
    // The probe needs an open connection and a stream still in step. Behind a cut body, its bytes
    // would be taken for the rest of that body.
    const bool probed = input.outcome == Outcome::SessionGoesOn && input.ending == Ending::Open;
    server_.answerWith(
        XJCmdCode::CMD_LGN(),
        [this, input, probed](const MessagingFrame& login) {
            // The order matters: the accepting reply opens the session, the input follows, and the
            // probe comes last to show that reading went on past the input. All of it is returned
            // as one run of bytes.
            std::string bytes = input.answersLogin ? "" : sessionFrame(acceptedLogin(login));
            bytes += input.bytes(*this, login);
            // Plain, so that it reads whatever cipher and token the client ended up with.
            if (probed) bytes += rawFrame(PROBE_BODY);
            return bytes;
        },
        input.ending);
    // Logout is scripted as well, so that a client signing out after the case gets an answer.
    server_.replyTo(XJCmdCode::CMD_OUT(), MessagingFrame());
}

// The request's order number is copied so that the reply belongs to that request. The status keeps
// its default, which is what makes the reply an accepting one.
MessagingFrame HostileMessagingServer::acceptedLogin(const MessagingFrame& login) const {
    MessagingFrame reply;
    reply.cmdCode = XJCmdCode::CMD_LGN();
    reply.cmdOrder = login.cmdOrder;
    // user id, server id, account, user name, session, server, life time, administrator flag
    reply.params = {"u1", "S1", "ann", "Ann", "sess", "srv", "0", "0"};
    // to_string takes the uint8_t as an int, so cipher 1 becomes the text "1" and not the
    // character of that code.
    reply.props["msgencrypt"] = std::to_string(encryptType_);
    // The token goes out without its padding; the client adds the blanks, which brings it to the
    // form sessionToken() returns. If enciphering yields nothing, the prop is left empty.
    reply.props["msgtoken"] = DES3Util::AES256Encrypt(std::string(TOKEN)).value_or("");
    return reply;
}

std::string HostileMessagingServer::sessionFrame(MessagingFrame frame) const {
    // The login reply travels before the session has its cipher.
    const uint8_t encryptType = frame.cmdCode == XJCmdCode::CMD_LGN() ? 0 : encryptType_;
    // The frame is moved only now, after its code has been read to choose the cipher.
    return sessionFrame(std::move(frame), encryptType);
}

std::string HostileMessagingServer::sessionFrame(MessagingFrame frame, uint8_t encryptType) {
    // Fills in a version only where the caller set none; a version already in the frame is kept.
    if (frame.protocolVer == 0) frame.protocolVer = 0x5A;
    // Overwrites a cipher the frame may carry, so that the head names the one asked for in this
    // call.
    frame.encryptType = encryptType;
    return frame.encode(sessionToken(), DES3Util::fixedKey());
}

std::string HostileMessagingServer::sessionToken() {
    std::string token = TOKEN;
    // The token constant has 31 characters, so one blank is added. A longer constant would be cut
    // to 32.
    token.resize(TOKEN_LENGTH, ' ');
    return token;
}

// Enciphered as the session asks, unlike the probe, which has the same code but is sent plain.
std::string HostileMessagingServer::notice(std::vector<std::string> params) const {
    MessagingFrame frame;
    frame.cmdCode = NOTICE_CODE;
    frame.params = std::move(params);
    return sessionFrame(std::move(frame));
}

// The length is written as given, with no check against a body. This is how the negative, too
// short and too large lengths of the catalogue come about.
std::string HostileMessagingServer::head(int32_t cmdLength, int16_t code, uint8_t encryptType, uint8_t status) {
    MessagingFrame frame;
    frame.cmdCode = code;
    frame.protocolVer = 1;
    frame.cmdStatus = status;
    frame.encryptType = encryptType;
    return frame.head(cmdLength);
}

std::string HostileMessagingServer::rawFrame(const std::string& body, int16_t code, uint8_t encryptType,
                                             uint8_t status) {
    // The cipher is only named in the head; the body is not enciphered to match. The length is
    // correct, though: the 3 bytes "x\n\n" give 16 + 3 = 19, so the client can find the next frame
    // even when it must drop this one.
    return head(static_cast<int32_t>(MessagingFrame::HEAD_LENGTH + body.size()), code, encryptType, status) + body;
}

}  // namespace testkit
