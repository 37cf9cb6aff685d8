/* Network SDK of the Kelm devices: logins, device queries and controls, device messages, live streams,
 * record searches, playback and downloads. The wire protocol is described in sdk/README.md.
 *
 * Handles are signed 32-bit, 0 meaning failure. Callbacks run on the SDK's own threads, never inside the
 * call that caused them. A stop call returns after any callback of that handle in progress has ended, and
 * no callback of the handle follows it. CLIENT_Cleanup joins every SDK thread. */
#ifndef KELMNETSDK_H
#define KELMNETSDK_H

#include <stdint.h>

#ifdef __cplusplus
#define KELM_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define KELM_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#define KELM_NET_API __attribute__((visibility("default")))

/* A native window handle (the size of WId). The SDK never draws: it is accepted and not used. */
typedef uintptr_t KELM_HWND;

/* ---- Constants ------------------------------------------------------------------------------------------ */

/* Login error codes filled by CLIENT_LoginEx on failure. */
enum {
    KELM_LOGIN_ERROR_OTHER = 0,
    KELM_LOGIN_ERROR_PASSWORD = 1,
    KELM_LOGIN_ERROR_USER = 2,
    KELM_LOGIN_ERROR_TIMEOUT = 3,
    KELM_LOGIN_ERROR_RELOGGIN = 4,
    KELM_LOGIN_ERROR_LOCKED = 5,
    KELM_LOGIN_ERROR_BLACKLIST = 6,
    KELM_LOGIN_ERROR_BUSY = 7,
    KELM_LOGIN_ERROR_MAXCONNECT = 10,
    KELM_LOGIN_ERROR_DDNS = 16
};

/* Device type codes of NET_LOGIN_REPLY.deviceTypeCode (every other code is a DVR). */
enum {
    KELM_DEVICE_DVR = 1,
    KELM_DEVICE_NVS = 3,
    KELM_DEVICE_IPSD = 19,
    KELM_DEVICE_IPC = 20,
    KELM_DEVICE_NVD = 26,
    KELM_DEVICE_SVR = 29,
    KELM_DEVICE_SVR_BS = 30,
    KELM_DEVICE_NVR = 31
};

/* CLIENT_QueryDevState kinds. */
enum {
    KELM_DEVSTATE_MESSAGE_VERSION = 8, /* int32: <= 4 send combined messages (CLIENT_StartListen), else Ex */
    KELM_DEVSTATE_STREAM_CAPS = 17,    /* NET_STREAM_CAPS */
    KELM_DEVSTATE_ATM_TYPES = 28       /* NET_ATM_TYPES */
};

/* CLIENT_ControlDevice commands. */
enum { KELM_CTRL_ALARMOUT = 101 /* NET_ALARMOUT_CTRL */ };

/* Sub-connection kinds of fSubDisConnect. */
enum { KELM_SUBCONN_REALPLAY = 1, KELM_SUBCONN_PLAYBACK = 3 };

/* Live play types of CLIENT_RealPlayEx: 0 main stream, 3 extra stream 1, 4 extra stream 2, 7 to 12
 * multi-picture previews of the device (served as the main stream of the given channel). */
enum {
    KELM_PLAY_MAIN = 0,
    KELM_PLAY_EXTRA1 = 3,
    KELM_PLAY_EXTRA2 = 4,
    KELM_PLAY_MULTI4 = 7,
    KELM_PLAY_MULTI8 = 8,
    KELM_PLAY_MULTI9 = 9,
    KELM_PLAY_MULTI16 = 10,
    KELM_PLAY_MULTI6 = 11,
    KELM_PLAY_MULTI12 = 12
};

/* Stream bits of NET_STREAM_CAPS.streamMask. */
enum { KELM_STREAM_MAIN = 1, KELM_STREAM_EXTRA1 = 2, KELM_STREAM_EXTRA2 = 4 };

/* Data types of the data callbacks. */
/* Data types of the data callbacks: the device's stream, H.264 access units each framed with the player's
 * frame header (kelmplay.h); live blocks hold one unit each, playback blocks at most 32 KB of the stream. */
enum { KELM_DATA_STREAM = 0 };

/* PTZ commands of CLIENT_KELMPTZControlEx. */
enum {
    KELM_PTZ_UP = 0,
    KELM_PTZ_DOWN = 1,
    KELM_PTZ_LEFT = 2,
    KELM_PTZ_RIGHT = 3,
    KELM_PTZ_ZOOM_IN = 4,
    KELM_PTZ_ZOOM_OUT = 5,
    KELM_PTZ_FOCUS_NEAR = 6,
    KELM_PTZ_FOCUS_FAR = 7,
    KELM_PTZ_IRIS_OPEN = 8,
    KELM_PTZ_IRIS_CLOSE = 9,
    KELM_PTZ_GOTO_PRESET = 10,  /* preset in param2 */
    KELM_PTZ_SET_PRESET = 11,   /* preset in param2 */
    KELM_PTZ_TOUR = 13,         /* param3 96 stops the tour */
    KELM_PTZ_LIGHT_WIPER = 14,
    KELM_PTZ_LEFT_UP = 32,
    KELM_PTZ_RIGHT_UP = 33,
    KELM_PTZ_LEFT_DOWN = 34,
    KELM_PTZ_RIGHT_DOWN = 35,
    KELM_PTZ_TOUR_ADD = 36,
    KELM_PTZ_TOUR_DELETE = 37,
    KELM_PTZ_PAN_START = 39,
    KELM_PTZ_PAN_STOP = 40,
    KELM_PTZ_SCAN_START = 43,
    KELM_PTZ_SCAN_STOP = 44,
    KELM_PTZ_PATTERN_START = 47,
    KELM_PTZ_PATTERN_STOP = 48,
    KELM_PTZ_FLIP = 50,
    KELM_PTZ_RAPID_POSITION = 51,
    KELM_PTZ_AUX_ON = 52,
    KELM_PTZ_AUX_OFF = 53,
    KELM_PTZ_MENU_FIRST = 54,
    KELM_PTZ_MENU_LAST = 61
};

/* Query types of CLIENT_QueryRecordFile. */
enum {
    KELM_RECORD_QUERY_ALL = 0,
    KELM_RECORD_QUERY_ALARM = 1,
    KELM_RECORD_QUERY_MOTION = 2,
    KELM_RECORD_QUERY_CARD = 5,  /* card number in the condition text */
    KELM_RECORD_QUERY_FIELD = 10 /* field condition in the condition text */
};

/* Record types of NET_RECORDFILE_INFO.type. */
enum {
    KELM_RECORD_COMMON = 0,
    KELM_RECORD_ALARM = 1,
    KELM_RECORD_MOTION = 2,
    KELM_RECORD_CARD = 3,
    KELM_RECORD_PICTURE = 4,
    KELM_RECORD_BY_TIME = 255 /* a span built by the caller, not a file of the device */
};

/* Device message commands of fMessCallBack and their bodies. */
enum {
    KELM_MSG_COMBINED_STATE = 0x1100, /* NET_COMBINED_ALARM_STATE */
    KELM_MSG_OLD_CAMERA_MASK = 0x1101, /* one byte per channel */
    KELM_MSG_OLD_DISK_FULL = 0x1102,   /* uint32 */
    KELM_MSG_OLD_DISK_ERROR = 0x1103,  /* uint32 mask, bit i disk i */
    KELM_MSG_OLD_SOUND = 0x1104,       /* one byte per channel */
    KELM_MSG_ALARM_INPUT = 0x2101,     /* one byte per alarm input */
    KELM_MSG_MOTION = 0x2102,          /* one byte per channel */
    KELM_MSG_VIDEO_LOSS = 0x2103,      /* one byte per channel */
    KELM_MSG_CAMERA_MASK = 0x2104,     /* one byte per channel */
    KELM_MSG_SOUND = 0x2105,           /* one byte per channel */
    KELM_MSG_DISK_FULL = 0x2106,       /* one byte */
    KELM_MSG_DISK_ERROR = 0x2107,      /* one byte per disk */
    KELM_MSG_SHELTER_ALARM = 0x2108,
    KELM_MSG_ALARM_DECODER = 0x2109,
    KELM_MSG_ENCODER = 0x210A,         /* one byte per channel */
    KELM_MSG_PLAIN_NOTICE = 0x210F
};

/* CLIENT_GetLastError codes. */
#define KELM_NET_NOERROR 0x00000000u
#define KELM_NET_ERROR_SYSTEM 0x80000001u     /* out of threads, sockets or memory */
#define KELM_NET_ERROR_NETWORK 0x80000002u    /* connection refused, lost or malformed */
#define KELM_NET_ERROR_TIMEOUT 0x80000003u    /* no answer within the wait time */
#define KELM_NET_ERROR_HANDLE 0x80000004u     /* unknown or closed handle */
#define KELM_NET_ERROR_OPEN_CHANNEL 0x80000005u /* the device refused the stream, playback or download */
#define KELM_NET_ERROR_PARAMETER 0x80000007u  /* an argument is out of range or missing */
#define KELM_NET_ERROR_REFUSED 0x80000017u    /* the device refused a query or a control */
#define KELM_NET_ERROR_FILE 0x80000030u       /* a download file could not be written */
#define KELM_NET_ERROR_CONNECTIONS 0x80000055u /* the device has no connection left */
#define KELM_NET_ERROR_CANCELLED 0x80000056u  /* a login given up on its caller's cancel signal */

/* ---- Records -------------------------------------------------------------------------------------------- */

typedef struct {
    uint32_t year, month, day, hour, minute, second;
} NET_TIME;
KELM_STATIC_ASSERT(sizeof(NET_TIME) == 24, "NET_TIME is 24 bytes");

typedef struct {
    uint32_t channel;       /* 0-based channel on the device */
    char fileName[128];     /* NUL-terminated 8-bit text */
    uint32_t sizeKB;
    NET_TIME startTime;
    NET_TIME endTime;
    uint32_t deviceData[2]; /* the device's own values, passed back unchanged */
    uint8_t type;           /* KELM_RECORD_* */
    uint8_t reserved[3];
} NET_RECORDFILE_INFO;
KELM_STATIC_ASSERT(sizeof(NET_RECORDFILE_INFO) == 196, "NET_RECORDFILE_INFO is 196 bytes");

typedef struct {
    char serialNumber[48]; /* NUL-terminated when shorter than 48 bytes */
    uint8_t alarmInCount;
    uint8_t alarmOutCount;
    uint8_t diskCount;
    uint8_t deviceTypeCode; /* KELM_DEVICE_* */
    uint8_t channelCount;
} NET_LOGIN_REPLY;
KELM_STATIC_ASSERT(sizeof(NET_LOGIN_REPLY) == 53, "NET_LOGIN_REPLY is 53 bytes");

/* Answer to device state query 17. */
typedef struct {
    uint32_t structSize;   /* 280 */
    uint32_t channelCount;
    uint32_t reserved1;
    uint32_t streamMask;   /* KELM_STREAM_* bits offered by the channels */
    uint8_t reserved2[264];
} NET_STREAM_CAPS;
KELM_STATIC_ASSERT(sizeof(NET_STREAM_CAPS) == 280, "NET_STREAM_CAPS is 280 bytes");

/* Answer to device state query 28: the transaction types and abnormal conditions of a card device. */
typedef struct {
    int32_t tradeTypeCount;
    int32_t abnormalCount;
    char tradeTypes[1024][64];
    char abnormalTypes[1024][64];
} NET_ATM_TYPES;
KELM_STATIC_ASSERT(sizeof(NET_ATM_TYPES) == 131080, "NET_ATM_TYPES is 131080 bytes");

/* Body of control command 101. */
typedef struct {
    int32_t structSize; /* 12 */
    int32_t output;     /* 0-based alarm output */
    int32_t action;     /* 1 on, 0 off */
} NET_ALARMOUT_CTRL;
KELM_STATIC_ASSERT(sizeof(NET_ALARMOUT_CTRL) == 12, "NET_ALARMOUT_CTRL is 12 bytes");

/* Network timings of CLIENT_SetNetworkParam; a field of 0 keeps the SDK's default. */
typedef struct {
    int32_t nWaitTime; /* ms to wait for a device's answer when a call gives no wait of its own (5000) */
    int32_t nTiming2;  /* ms to wait for a TCP connection to be made (3000) */
    int32_t nTiming3;  /* connection attempts before a connect fails (1) */
    int32_t nTiming4;  /* not used */
    int32_t nTiming5;  /* ms between keep-alive requests on a login's connection (2000) */
    int32_t nTiming6;  /* not used */
    int32_t nTiming7;  /* not used */
    int32_t reserved[5];
} NET_TIMINGS;
KELM_STATIC_ASSERT(sizeof(NET_TIMINGS) == 48, "NET_TIMINGS is 48 bytes");

/* Body of device message 0x1100. */
typedef struct {
    int32_t channelCount;
    int32_t alarmInCount;
    uint8_t alarmIn[16];
    uint8_t motion[16];
    uint8_t videoLoss[16];
} NET_COMBINED_ALARM_STATE;
KELM_STATIC_ASSERT(sizeof(NET_COMBINED_ALARM_STATE) == 56, "NET_COMBINED_ALARM_STATE is 56 bytes");

/* ---- Callbacks ------------------------------------------------------------------------------------------ */

/* The control connection of a login was lost. */
typedef void (*fDisConnect)(int32_t loginHandle, char* deviceAddress, int32_t devicePort, uintptr_t user);
/* A live stream (kind 1) or playback (kind 3) connection was lost; `reserved` is 0. */
typedef void (*fSubDisConnect)(int32_t kind, int32_t reserved, int32_t operateHandle, int32_t loginHandle,
                               uintptr_t user);
/* A device message; the result is ignored. */
typedef int32_t (*fMessCallBack)(int32_t command, int32_t loginHandle, char* body, uint32_t length,
                                 char* deviceAddress, int32_t devicePort, uintptr_t user);
/* A block of live stream data. */
typedef void (*fRealDataCallBack)(int32_t streamHandle, uint32_t dataType, uint8_t* data, uint32_t size,
                                  uintptr_t user);
/* A block of playback data: return 1 when taken, 0 to have the same block offered again later. */
typedef int32_t (*fDataCallBack)(int32_t playHandle, uint32_t dataType, uint8_t* data, uint32_t size,
                                 uintptr_t user);
/* Progress of a playback or file download; done 0xFFFFFFFF marks the end. A play by file counts KB, a play
 * by time seconds. */
typedef void (*fDownLoadPosCallBack)(int32_t handle, uint32_t total, uint32_t done, uintptr_t user);
/* Progress of a download by time, in KB; done 0xFFFFFFFF marks the end. */
typedef void (*fTimeDownLoadPosCallBack)(int32_t handle, uint32_t totalKB, uint32_t doneKB, int32_t index,
                                         NET_RECORDFILE_INFO record, uintptr_t user);

/* The outcome of a login begun with CLIENT_StartLoginEx: loginHandle 0 on failure, with error a
 * KELM_LOGIN_ERROR_* code; netError is what CLIENT_GetLastError gives after the same CLIENT_LoginEx
 * (KELM_NET_NOERROR on success). reply is the filled login reply on success, null on failure; it is valid
 * during the call only. */
typedef void (*fLoginResultCallBack)(int32_t loginRequest, int32_t loginHandle, int32_t error, uint32_t netError,
                                     NET_LOGIN_REPLY* reply, uintptr_t user);

/* ---- Functions ------------------------------------------------------------------------------------------ */

/* Set-up and shut-down. */
KELM_NET_API int32_t CLIENT_Init(fDisConnect onDisconnect, uintptr_t user);
KELM_NET_API void CLIENT_Cleanup(void);
KELM_NET_API void CLIENT_SetNetworkParam(const NET_TIMINGS* timings);
KELM_NET_API void CLIENT_SetSubconnCallBack(fSubDisConnect onSubDisconnect, uintptr_t user);
KELM_NET_API void CLIENT_SetDVRMessCallBack(fMessCallBack onMessage, uintptr_t user);
KELM_NET_API uint32_t CLIENT_GetLastError(void);

/* Logins. mode 0 is a plain TCP login; user and password are at most 8 bytes each. On failure the result
 * is 0 and *error holds a KELM_LOGIN_ERROR_* code. */
KELM_NET_API int32_t CLIENT_LoginEx(const char* address, int32_t port, const char* user, const char* password,
                                    int32_t mode, void* reserved, NET_LOGIN_REPLY* reply, int32_t* error);
/* CLIENT_LoginEx that its caller can cancel from another thread: cancelFd is a descriptor the caller owns
 * that becomes readable to cancel (an eventfd or a pipe's read end). Once it is readable, the login ends at
 * once (also when it was readable before the call) with 0, *error KELM_LOGIN_ERROR_OTHER and the last error
 * KELM_NET_ERROR_CANCELLED; a login the device accepts after that is closed again, not returned. */
KELM_NET_API int32_t CLIENT_LoginExWithCancel(const char* address, int32_t port, const char* user,
                                              const char* password, int32_t mode, void* reserved,
                                              NET_LOGIN_REPLY* reply, int32_t* error, int32_t cancelFd);
/* CLIENT_LoginEx without waiting: the connect, the device's hello and the login reply are awaited on the SDK's
 * login thread, together with every other login in progress, each within its own wait times. Returns a login
 * request number (> 0), or 0 (last error KELM_NET_ERROR_PARAMETER or KELM_NET_ERROR_SYSTEM) with no callback.
 * A host name is resolved inside the call. onResult runs exactly once per request, on the SDK's login thread
 * (never inside this call), unless the request is cancelled first; it must not block: it holds up the
 * outcomes of the other logins. A successful login's handle is the caller's from then on. */
KELM_NET_API int32_t CLIENT_StartLoginEx(const char* address, int32_t port, const char* user, const char* password,
                                         int32_t mode, void* reserved, fLoginResultCallBack onResult,
                                         uintptr_t callbackUser);
/* Gives up a login begun with CLIENT_StartLoginEx. 1 when it was still in progress: its callback will not run
 * and a login the device accepted meanwhile is closed again. 0 when its callback has run (or the request is
 * unknown); a callback running meanwhile has ended when this returns, unless called from inside it. */
KELM_NET_API int32_t CLIENT_CancelLogin(int32_t loginRequest);
KELM_NET_API int32_t CLIENT_Logout(int32_t loginHandle);

/* Device queries and controls; non-zero on success. */
KELM_NET_API int32_t CLIENT_QueryChannelName(int32_t loginHandle, char* names, int32_t length, int32_t* count,
                                             int32_t waitMs);
KELM_NET_API int32_t CLIENT_SetupChannelName(int32_t loginHandle, const char* names, int32_t length);
KELM_NET_API int32_t CLIENT_QueryDevState(int32_t loginHandle, int32_t kind, char* buffer, int32_t length,
                                          int32_t* returned, int32_t waitMs);
KELM_NET_API int32_t CLIENT_ControlDevice(int32_t loginHandle, int32_t command, void* body, int32_t waitMs);
KELM_NET_API int32_t CLIENT_KELMPTZControlEx(int32_t loginHandle, int32_t channel, uint32_t command,
                                             int32_t param1, int32_t param2, int32_t param3, int32_t stop);

/* Device messages to the fMessCallBack: the combined state form or, with Ex, one message per kind. */
KELM_NET_API int32_t CLIENT_StartListen(int32_t loginHandle);
KELM_NET_API int32_t CLIENT_StartListenEx(int32_t loginHandle);

/* Live streams, each on a connection of its own. */
KELM_NET_API int32_t CLIENT_RealPlayEx(int32_t loginHandle, int32_t channel, KELM_HWND window, int32_t playType);
KELM_NET_API int32_t CLIENT_SetRealDataCallBack(int32_t streamHandle, fRealDataCallBack onData, uintptr_t user);
KELM_NET_API int32_t CLIENT_StopRealPlay(int32_t streamHandle);
/* Bytes per second received on the stream over the last second. */
KELM_NET_API int32_t CLIENT_GetStatiscFlux(int32_t loginHandle, int32_t streamHandle);

/* Recordings. The condition text is the device's own query (card number or field condition). */
KELM_NET_API int32_t CLIENT_QueryRecordTime(int32_t loginHandle, int32_t channel, int32_t recordType,
                                            const NET_TIME* start, const NET_TIME* end, const char* condition,
                                            int32_t* found, int32_t waitMs);
KELM_NET_API int32_t CLIENT_QueryRecordFile(int32_t loginHandle, int32_t channel, int32_t queryType,
                                            const NET_TIME* start, const NET_TIME* end, const char* condition,
                                            NET_RECORDFILE_INFO* records, int32_t maxBytes, int32_t* count,
                                            int32_t waitMs, int32_t byTime);

/* Playback, each on a connection of its own. */
KELM_NET_API int32_t CLIENT_PlayBackByRecordFileEx(int32_t loginHandle, const NET_RECORDFILE_INFO* record,
                                                   KELM_HWND window, fDownLoadPosCallBack onPosition,
                                                   uintptr_t positionUser, fDataCallBack onData,
                                                   uintptr_t dataUser);
KELM_NET_API int32_t CLIENT_PlayBackByTimeEx(int32_t loginHandle, int32_t channel, const NET_TIME* start,
                                             const NET_TIME* end, KELM_HWND window,
                                             fDownLoadPosCallBack onPosition, uintptr_t positionUser,
                                             fDataCallBack onData, uintptr_t dataUser);
/* Seeks by time (seconds from the start of the play) or by size (KB); the unused one is 0xFFFFFFFF. */
KELM_NET_API int32_t CLIENT_SeekPlayBack(int32_t playHandle, uint32_t timeOffset, uint32_t sizeOffsetKB);
KELM_NET_API int32_t CLIENT_StopPlayBack(int32_t playHandle);

/* Downloads into a local file (UTF-8 path). */
KELM_NET_API int32_t CLIENT_DownloadByRecordFile(int32_t loginHandle, const NET_RECORDFILE_INFO* record,
                                                 const char* savePath, fDownLoadPosCallBack onPosition,
                                                 uintptr_t user);
KELM_NET_API int32_t CLIENT_DownloadByTime(int32_t loginHandle, int32_t channel, int32_t recordType,
                                           const NET_TIME* start, const NET_TIME* end, const char* savePath,
                                           fTimeDownLoadPosCallBack onPosition, uintptr_t user);
KELM_NET_API int32_t CLIENT_StopDownload(int32_t downloadHandle);

#ifdef __cplusplus
}
#endif

#endif /* KELMNETSDK_H */
