// The C entry points of libkelmnetsdk.
#include "kelmnetsdk.h"

#include "LiveStream.h"
#include "LoginSession.h"
#include "LoginWatch.h"
#include "PlaybackSession.h"
#include "SdkCore.h"
#include "wire/WireMessages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace kelmsdk;
using namespace kelmwire;

namespace {

// Longer user names and passwords are cut to this many bytes, not refused.
constexpr size_t kMaxCredential = 64;

// Copies at most limit bytes and does not look past them, so the text needs no terminator within
// the limit: 70 characters with a limit of 64 give the first 64. A null pointer gives an empty
// string.
std::string boundedText(const char* text, size_t limit)
{
    return text ? std::string(text, strnlen(text, limit)) : std::string();
}

// Resolves the host on the calling thread, so a slow name lookup holds up this caller and not the
// watch's thread with everyone's logins. A failed lookup is no error here: it travels in resolved,
// and the watch reports it through the done function like other failures.
LoginWatch::Target loginTarget(const char* address, int32_t port, const char* user, const char* password)
{
    LoginWatch::Target target;
    target.addressText = boundedText(address, 255);
    target.port = port;
    target.user = boundedText(user, kMaxCredential);
    target.password = boundedText(password, kMaxCredential);
    target.resolved = WireSocket::resolve(target.addressText, port, target.address);
    return target;
}

// Ends a login whose handle its caller will not get. A handle that is no longer registered gives
// null, and there is nothing to do.
void closeLogin(int32_t handle)
{
    if (auto session = SdkCore::instance().takeLogin(handle))
        session->close();
}

// A login on the watch, waited for: its outcome, or a cancelled one once cancelFd (unless -1) is readable
// (a login the device accepted by then is closed again).
LoginOutcome waitForLogin(const char* address, int32_t port, const char* user, const char* password, int cancelFd)
{
    // Its error field keeps the default KELM_LOGIN_ERROR_OTHER; the cancellation shows in netError
    // alone.
    LoginOutcome cancelled;
    cancelled.netError = KELM_NET_ERROR_CANCELLED;
    if (!address || !user || !password) {
        LoginOutcome refused;
        refused.netError = KELM_NET_ERROR_PARAMETER;
        return refused;
    }
    // A cancellation that is already there stops the login before the host is looked up or a
    // connection made.
    if (isReadable(cancelFd))
        return cancelled;
    // Shared between this function and the done callback. After a successful cancel this function
    // returns at once, while the watch may hold the callback a little longer; the shared ownership
    // keeps the mutex and the descriptor in being until both have let go.
    struct Waiter
    {
        std::mutex mutex;
        LoginOutcome outcome;
        int doneFd = ::eventfd(0, EFD_CLOEXEC);
        ~Waiter() { if (doneFd >= 0) ::close(doneFd); }
    };
    auto waiter = std::make_shared<Waiter>();
    // A failed eventfd is turned into request 0, so it takes the same way out as a watch that
    // could not start the login.
    const int32_t request = waiter->doneFd < 0 ? 0 : SdkCore::instance().loginWatch().start(
        loginTarget(address, port, user, password), [waiter](int32_t, const LoginOutcome& outcome) {
            std::lock_guard<std::mutex> lock(waiter->mutex);
            // Stored before the descriptor is signalled, so a waiter woken by doneFd finds the
            // outcome in place.
            waiter->outcome = outcome;
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(waiter->doneFd, &one, sizeof one);
        });
    if (!request) {
        LoginOutcome failed;
        failed.netError = KELM_NET_ERROR_SYSTEM;
        return failed;
    }
    // Without a cancelFd one entry is passed to poll, and the second keeps revents 0, so the
    // cancel branch below is not taken.
    pollfd wait[2] = {{waiter->doneFd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
    while (::poll(wait, cancelFd >= 0 ? 2 : 1, -1) < 0 && errno == EINTR) {
    }
    // When both descriptors are ready the login may be over already; cancel then returns false and
    // the outcome is dealt with below.
    if (wait[1].revents != 0 && SdkCore::instance().loginWatch().cancel(request))
        return cancelled;
    // The outcome has been handed over: cancel returned false only once the callback had ended.
    std::lock_guard<std::mutex> lock(waiter->mutex);
    // A cancellation wins even over a login that has just succeeded. The caller gets no handle in
    // that case and could not log out, so the login is closed here.
    if (isReadable(cancelFd)) {
        if (waiter->outcome.handle)
            closeLogin(waiter->outcome.handle);
        return cancelled;
    }
    return waiter->outcome;
}

// Sets the last error itself, so callers just return 0 on null. The shared pointer keeps the
// session object in being during a request, even if another thread logs out meanwhile.
std::shared_ptr<LoginSession> loginFor(int32_t handle)
{
    auto session = SdkCore::instance().login(handle);
    if (!session)
        setLastError(KELM_NET_ERROR_HANDLE);
    return session;
}

// Sends a request and decodes its reply; a reply that does not decode drops the connection.
template <class Reply>
bool ask(LoginSession& session, uint16_t type, const Bytes& payload, Reply& reply, int32_t waitMs)
{
    Bytes bytes;
    // request has set the last error by the time it returns false, so nothing is added here.
    if (!session.request(type, payload, bytes, SdkCore::instance().waitFor(waitMs)))
        return false;
    if (!decode(bytes, reply)) {
        session.drop();
        setLastError(KELM_NET_ERROR_NETWORK);
        return false;
    }
    // The device answered properly but said no, so the connection stays up, unlike after a reply
    // that does not decode. StatusBadRequest becomes a parameter error, and other failures count
    // as refused.
    if (reply.status != StatusOk) {
        setLastError(reply.status == StatusBadRequest ? KELM_NET_ERROR_PARAMETER : KELM_NET_ERROR_REFUSED);
        return false;
    }
    // Clears an error left by an earlier call. Callers that find fault with the decoded reply must
    // set theirs after this.
    setLastError(KELM_NET_NOERROR);
    return true;
}

// For requests whose reply carries nothing but a status. With an unknown handle the request is not
// sent, and the last error is the one loginFor set.
bool askStatus(int32_t loginHandle, uint16_t type, const Bytes& payload, int32_t waitMs)
{
    auto session = loginFor(loginHandle);
    StatusReply reply;
    return session && ask(*session, type, payload, reply, waitMs);
}

// Common path of playback and download: open on the device, register for a handle, then start. The
// order matters because start needs the handle; when registration gives none, the opened playback
// is dropped without having been started.
int32_t startPlayback(int32_t loginHandle, const OpenPlaybackRequest& request, PlaybackSession::Kind kind,
                      PlaybackSession::Sinks sinks)
{
    auto session = loginFor(loginHandle);
    if (!session)
        return 0;
    auto play = PlaybackSession::open(*session, request, kind, std::move(sinks));
    if (!play)
        return 0;
    const int32_t handle = SdkCore::instance().addPlayback(play);
    if (!handle) {
        setLastError(KELM_NET_ERROR_SYSTEM);
        return 0;
    }
    play->start(handle);
    return handle;
}

OpenPlaybackRequest fileRequest(const NET_RECORDFILE_INFO& record)
{
    OpenPlaybackRequest request;
    request.mode = PlaybackByFile;
    request.record = record;
    return request;
}

// The cast expects a channel of 0 or more; both callers refuse negative ones first.
OpenPlaybackRequest timeRequest(int32_t channel, const NET_TIME& start, const NET_TIME& end)
{
    OpenPlaybackRequest request;
    request.mode = PlaybackByTime;
    request.channel = static_cast<uint32_t>(channel);
    request.start = start;
    request.end = end;
    return request;
}

// Leaves savePath and onTimePosition at their defaults, since those belong to downloads.
PlaybackSession::Sinks playSinks(fDownLoadPosCallBack onPosition, uintptr_t positionUser, fDataCallBack onData,
                                 uintptr_t dataUser)
{
    PlaybackSession::Sinks sinks;
    sinks.onPosition = onPosition;
    sinks.positionUser = positionUser;
    sinks.onData = onData;
    sinks.dataUser = dataUser;
    return sinks;
}

// Playbacks and downloads share one table of handles, so the kind is checked against the entry
// point used. With download false and a DownloadTime handle the test reads true != false, and the
// call is refused while the download goes on.
int32_t stopPlayback(int32_t handle, bool download)
{
    auto play = SdkCore::instance().playback(handle);
    if (!play || (play->kind() != PlaybackSession::Kind::Play) != download) {
        setLastError(KELM_NET_ERROR_HANDLE);
        return 0;
    }
    // Looked up first and taken second, so that a handle of the wrong kind stays registered. If
    // another thread takes it in between, play is null here and the result is 0.
    play = SdkCore::instance().takePlayback(handle);
    if (play)
        play->stop();
    return play ? 1 : 0;
}

} // namespace

extern "C" {

int32_t CLIENT_Init(fDisConnect onDisconnect, uintptr_t user)
{
    SdkCore::instance().init(onDisconnect, user);
    return 1;
}

void CLIENT_Cleanup(void)
{
    SdkCore::instance().cleanup();
}

// Null leaves the current timings in force. Logins already started keep the values they copied in
// LoginWatch::start.
void CLIENT_SetNetworkParam(const NET_TIMINGS* timings)
{
    if (timings)
        SdkCore::instance().setTimings(*timings);
}

void CLIENT_SetSubconnCallBack(fSubDisConnect onSubDisconnect, uintptr_t user)
{
    SdkCore::instance().setSubDisconnect(onSubDisconnect, user);
}

void CLIENT_SetDVRMessCallBack(fMessCallBack onMessage, uintptr_t user)
{
    SdkCore::instance().setMessage(onMessage, user);
}

uint32_t CLIENT_GetLastError(void)
{
    return lastError();
}

// The -1 means there is no descriptor to cancel by, so the call blocks until the login has
// succeeded, failed or timed out.
int32_t CLIENT_LoginEx(const char* address, int32_t port, const char* user, const char* password, int32_t mode,
                       void* reserved, NET_LOGIN_REPLY* reply, int32_t* error)
{
    return CLIENT_LoginExWithCancel(address, port, user, password, mode, reserved, reply, error, -1);
}

int32_t CLIENT_LoginExWithCancel(const char* address, int32_t port, const char* user, const char* password,
                                 int32_t mode, void* reserved, NET_LOGIN_REPLY* reply, int32_t* error,
                                 int32_t cancelFd)
{
    (void)mode;
    (void)reserved;
    const LoginOutcome outcome = waitForLogin(address, port, user, password, cancelFd);
    // On failure the caller's reply is left as it was.
    if (outcome.handle && reply)
        *reply = outcome.reply;
    // Two codes come back: the login code through this pointer and the network code as the last
    // error. A cancelled login gives KELM_LOGIN_ERROR_OTHER here and KELM_NET_ERROR_CANCELLED
    // there.
    if (error)
        *error = outcome.handle ? 0 : outcome.error;
    setLastError(outcome.netError);
    return outcome.handle;
}

// Returns a request number, not a login handle; the handle comes with onResult on the watch's
// thread. That thread may call onResult before this function has returned, so a callback should go
// by the number it is passed and not by one the caller has yet to store.
int32_t CLIENT_StartLoginEx(const char* address, int32_t port, const char* user, const char* password,
                            int32_t mode, void* reserved, fLoginResultCallBack onResult, uintptr_t callbackUser)
{
    (void)mode;
    (void)reserved;
    if (!address || !user || !password || !onResult) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    const int32_t request = SdkCore::instance().loginWatch().start(
        loginTarget(address, port, user, password),
        [onResult, callbackUser](int32_t loginRequest, const LoginOutcome& outcome) {
            // The callback gets a pointer to this local copy, valid until it returns; on failure
            // it gets null.
            NET_LOGIN_REPLY reply = outcome.reply;
            onResult(loginRequest, outcome.handle, outcome.handle ? 0 : outcome.error, outcome.netError,
                     outcome.handle ? &reply : nullptr, callbackUser);
        });
    setLastError(request ? KELM_NET_NOERROR : KELM_NET_ERROR_SYSTEM);
    return request;
}

// A 0 covers a number that is unknown or already cancelled as well as a login whose callback has
// run.
int32_t CLIENT_CancelLogin(int32_t loginRequest)
{
    return SdkCore::instance().loginWatch().cancel(loginRequest) ? 1 : 0;
}

int32_t CLIENT_Logout(int32_t loginHandle)
{
    // Taken out first, so that calls arriving from now on no longer find the handle.
    auto session = SdkCore::instance().takeLogin(loginHandle);
    if (!session) {
        setLastError(KELM_NET_ERROR_HANDLE);
        return 0;
    }
    std::vector<std::shared_ptr<LiveStream>> lives;
    std::vector<std::shared_ptr<PlaybackSession>> plays;
    // The streams and playbacks were opened through this session, so they are stopped before its
    // connection is closed.
    SdkCore::instance().takeChildren(loginHandle, lives, plays);
    for (auto& play : plays)
        play->stop();
    for (auto& live : lives)
        live->stop();
    session->close();
    return 1;
}

int32_t CLIENT_QueryChannelName(int32_t loginHandle, char* names, int32_t length, int32_t* count, int32_t waitMs)
{
    if (!names || length < 0) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    auto session = loginFor(loginHandle);
    ChannelNamesReply reply;
    if (!session || !ask(*session, QueryChannelNames, Bytes(), reply, waitMs))
        return 0;
    // Clears the whole buffer, so names shorter than their slot end in zeros and unused slots read
    // as empty.
    std::memset(names, 0, static_cast<size_t>(length));
    // Counts whole slots: a buffer of two and a half slots takes 2 names, and if the device has 4,
    // count reports 2.
    const size_t slots = static_cast<size_t>(length) / kChannelNameSize;
    const size_t filled = std::min(slots, reply.names.size());
    for (size_t k = 0; k < filled; ++k)
        std::memcpy(names + k * kChannelNameSize, reply.names[k].data(), reply.names[k].size());
    if (count)
        *count = static_cast<int32_t>(filled);
    return 1;
}

int32_t CLIENT_SetupChannelName(int32_t loginHandle, const char* names, int32_t length)
{
    if (!names || length < 0) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    SetupChannelNamesRequest request;
    // A partial slot at the end is ignored, and entries beyond kMaxChannels are left out without
    // an error.
    const size_t entries = std::min<size_t>(static_cast<size_t>(length) / kChannelNameSize, kMaxChannels);
    for (size_t k = 0; k < entries; ++k) {
        const char* entry = names + k * kChannelNameSize;
        // A name may fill its slot to the last byte with no terminator, so the search for its end
        // stops at the slot size.
        request.names.emplace_back(entry, strnlen(entry, kChannelNameSize));
    }
    return askStatus(loginHandle, SetupChannelNames, encode(request), 0) ? 1 : 0;
}

int32_t CLIENT_QueryDevState(int32_t loginHandle, int32_t kind, char* buffer, int32_t length, int32_t* returned,
                             int32_t waitMs)
{
    if (!buffer || length < 0) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    auto session = loginFor(loginHandle);
    QueryStateReply reply;
    QueryStateRequest request;
    request.kind = static_cast<uint32_t>(kind);
    if (!session || !ask(*session, QueryState, encode(request), reply, waitMs))
        return 0;
    // Too small a buffer is refused rather than filled in part: 40 bytes of state for a 32-byte
    // buffer leave both the buffer and returned as they were. The error replaces the success that
    // ask has just recorded.
    if (reply.data.size() > static_cast<size_t>(length)) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    std::memcpy(buffer, reply.data.data(), reply.data.size());
    if (returned)
        *returned = static_cast<int32_t>(reply.data.size());
    return 1;
}

int32_t CLIENT_ControlDevice(int32_t loginHandle, int32_t command, void* body, int32_t waitMs)
{
    // One command is supported, and it settles what body points to. The caller passes no size, so
    // body must hold a whole NET_ALARMOUT_CTRL; that many bytes are read from it.
    if (command != KELM_CTRL_ALARMOUT || !body) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    ControlRequest request;
    request.command = static_cast<uint32_t>(command);
    const auto* bytes = static_cast<const uint8_t*>(body);
    request.body.assign(bytes, bytes + sizeof(NET_ALARMOUT_CTRL));
    return askStatus(loginHandle, Control, encode(request), waitMs) ? 1 : 0;
}

int32_t CLIENT_KELMPTZControlEx(int32_t loginHandle, int32_t channel, uint32_t command, int32_t param1,
                                int32_t param2, int32_t param3, int32_t stop)
{
    PtzRequest request;
    request.channel = static_cast<uint32_t>(channel);
    request.command = command;
    request.param1 = param1;
    request.param2 = param2;
    request.param3 = param3;
    // Any non-zero stop is sent as 1.
    request.stop = stop ? 1 : 0;
    return askStatus(loginHandle, Ptz, encode(request), 0) ? 1 : 0;
}

// Differs from CLIENT_StartListenEx in the form asked for, combined here and per kind there.
int32_t CLIENT_StartListen(int32_t loginHandle)
{
    ListenRequest request;
    request.form = ListenCombined;
    return askStatus(loginHandle, Listen, encode(request), 0) ? 1 : 0;
}

int32_t CLIENT_StartListenEx(int32_t loginHandle)
{
    ListenRequest request;
    request.form = ListenPerKind;
    return askStatus(loginHandle, Listen, encode(request), 0) ? 1 : 0;
}

// Nothing is drawn, as window is ignored; the data goes to the callback set with
// CLIENT_SetRealDataCallBack. The stream is registered before it starts because start needs the
// handle.
int32_t CLIENT_RealPlayEx(int32_t loginHandle, int32_t channel, KELM_HWND window, int32_t playType)
{
    (void)window;
    auto session = loginFor(loginHandle);
    if (!session)
        return 0;
    auto stream = LiveStream::open(*session, channel, playType);
    if (!stream)
        return 0;
    const int32_t handle = SdkCore::instance().addLive(stream);
    if (!handle) {
        setLastError(KELM_NET_ERROR_SYSTEM);
        return 0;
    }
    stream->start(handle);
    return handle;
}

int32_t CLIENT_SetRealDataCallBack(int32_t streamHandle, fRealDataCallBack onData, uintptr_t user)
{
    auto stream = SdkCore::instance().live(streamHandle);
    if (!stream) {
        setLastError(KELM_NET_ERROR_HANDLE);
        return 0;
    }
    stream->setCallback(onData, user);
    return 1;
}

int32_t CLIENT_StopRealPlay(int32_t streamHandle)
{
    // Taking the stream out of the table first means a second stop of the same handle ends in a
    // handle error.
    auto stream = SdkCore::instance().takeLive(streamHandle);
    if (!stream) {
        setLastError(KELM_NET_ERROR_HANDLE);
        return 0;
    }
    stream->stop();
    return 1;
}

int32_t CLIENT_GetStatiscFlux(int32_t loginHandle, int32_t streamHandle)
{
    auto stream = SdkCore::instance().live(streamHandle);
    // A stream that belongs to another login is treated like an unknown handle.
    if (!stream || stream->loginHandle() != loginHandle) {
        setLastError(KELM_NET_ERROR_HANDLE);
        return 0;
    }
    return stream->flux();
}

// The result says whether the query was answered, not whether there are recordings: with none in
// the range it returns 1 and sets found to 0. The condition text is not used.
int32_t CLIENT_QueryRecordTime(int32_t loginHandle, int32_t channel, int32_t recordType, const NET_TIME* start,
                               const NET_TIME* end, const char* condition, int32_t* found, int32_t waitMs)
{
    (void)condition;
    if (!start || !end || channel < 0) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    RecordTimeQuery query;
    query.channel = static_cast<uint32_t>(channel);
    query.recordType = static_cast<uint32_t>(recordType);
    query.start = *start;
    query.end = *end;
    auto session = loginFor(loginHandle);
    RecordTimeReply reply;
    if (!session || !ask(*session, QueryRecordTime, encode(query), reply, waitMs))
        return 0;
    if (found)
        *found = reply.found ? 1 : 0;
    return 1;
}

int32_t CLIENT_QueryRecordFile(int32_t loginHandle, int32_t channel, int32_t queryType, const NET_TIME* start,
                               const NET_TIME* end, const char* condition, NET_RECORDFILE_INFO* records,
                               int32_t maxBytes, int32_t* count, int32_t waitMs, int32_t byTime)
{
    (void)byTime;
    if (!start || !end || !records || !count || maxBytes < 0 || channel < 0) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    RecordFilesQuery query;
    query.channel = static_cast<uint32_t>(channel);
    query.queryType = static_cast<uint32_t>(queryType);
    query.start = *start;
    query.end = *end;
    query.condition = boundedText(condition, kMaxConditionText);
    // maxBytes is the size of the caller's array in bytes: room for three and a half records asks
    // for 3. kMaxRecords caps what a larger array can ask for.
    query.maxCount = std::min<uint32_t>(static_cast<uint32_t>(maxBytes) / sizeof(NET_RECORDFILE_INFO), kMaxRecords);
    auto session = loginFor(loginHandle);
    RecordFilesReply reply;
    if (!session || !ask(*session, QueryRecordFiles, encode(query), reply, waitMs))
        return 0;
    // Limited again on this side, because a reply with more records than were asked for would
    // overrun the caller's array.
    const size_t n = std::min<size_t>(reply.records.size(), query.maxCount);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n)
        std::memcpy(records, reply.records.data(), n * sizeof(NET_RECORDFILE_INFO));
    *count = static_cast<int32_t>(n);
    return 1;
}

int32_t CLIENT_PlayBackByRecordFileEx(int32_t loginHandle, const NET_RECORDFILE_INFO* record, KELM_HWND window,
                                      fDownLoadPosCallBack onPosition, uintptr_t positionUser, fDataCallBack onData,
                                      uintptr_t dataUser)
{
    (void)window;
    // Checked here because fileRequest takes a reference and copies the whole record.
    if (!record) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    return startPlayback(loginHandle, fileRequest(*record), PlaybackSession::Kind::Play,
                         playSinks(onPosition, positionUser, onData, dataUser));
}

int32_t CLIENT_PlayBackByTimeEx(int32_t loginHandle, int32_t channel, const NET_TIME* start, const NET_TIME* end,
                                KELM_HWND window, fDownLoadPosCallBack onPosition, uintptr_t positionUser,
                                fDataCallBack onData, uintptr_t dataUser)
{
    (void)window;
    if (!start || !end || channel < 0) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    return startPlayback(loginHandle, timeRequest(channel, *start, *end), PlaybackSession::Kind::Play,
                         playSinks(onPosition, positionUser, onData, dataUser));
}

// Works on playbacks; a download handle is refused as if unknown. One offset of 0xFFFFFFFF is
// passed on to seek as it stands, but both together are refused.
int32_t CLIENT_SeekPlayBack(int32_t playHandle, uint32_t timeOffset, uint32_t sizeOffsetKB)
{
    auto play = SdkCore::instance().playback(playHandle);
    if (!play || play->kind() != PlaybackSession::Kind::Play) {
        setLastError(KELM_NET_ERROR_HANDLE);
        return 0;
    }
    if (timeOffset == 0xFFFFFFFFu && sizeOffsetKB == 0xFFFFFFFFu) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    play->seek(timeOffset, sizeOffsetKB);
    return 1;
}

int32_t CLIENT_StopPlayBack(int32_t playHandle)
{
    return stopPlayback(playHandle, false);
}

int32_t CLIENT_DownloadByRecordFile(int32_t loginHandle, const NET_RECORDFILE_INFO* record, const char* savePath,
                                    fDownLoadPosCallBack onPosition, uintptr_t user)
{
    // An empty path is refused like a null one, before the device is asked to open anything.
    if (!record || !savePath || !*savePath) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    PlaybackSession::Sinks sinks;
    sinks.onPosition = onPosition;
    sinks.positionUser = user;
    sinks.savePath = savePath;
    return startPlayback(loginHandle, fileRequest(*record), PlaybackSession::Kind::DownloadFile, std::move(sinks));
}

// Reports progress through onTimePosition, where the download of a single record uses onPosition;
// both share positionUser. recordType does not go into the request.
int32_t CLIENT_DownloadByTime(int32_t loginHandle, int32_t channel, int32_t recordType, const NET_TIME* start,
                              const NET_TIME* end, const char* savePath, fTimeDownLoadPosCallBack onPosition,
                              uintptr_t user)
{
    (void)recordType;
    if (!start || !end || !savePath || !*savePath || channel < 0) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return 0;
    }
    PlaybackSession::Sinks sinks;
    sinks.onTimePosition = onPosition;
    sinks.positionUser = user;
    sinks.savePath = savePath;
    return startPlayback(loginHandle, timeRequest(channel, *start, *end), PlaybackSession::Kind::DownloadTime,
                         std::move(sinks));
}

// Accepts downloads by record and by time alike, since stopPlayback counts every kind but Play as
// a download.
int32_t CLIENT_StopDownload(int32_t downloadHandle)
{
    return stopPlayback(downloadHandle, true);
}

} // extern "C"
