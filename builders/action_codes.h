#pragma once
// The numbers of the SWF action stream as the file format publishes them: action codes
// (from 0x80 up an action carries a 16-bit length and a payload), the value kinds of
// ActionPush and the flag bits of the actions that have flags. The assembler writes
// these numbers itself and never borrows the engine's table, so a wrong number in the
// engine makes its tests fail instead of agreeing with itself.
#include <cstdint>

namespace swfbuild {

enum class ActionCode : uint8_t {
    End = 0x00,
    // Version 3: the timeline and the browser.
    NextFrame = 0x04,
    PrevFrame = 0x05,
    Play = 0x06,
    Stop = 0x07,
    ToggleQuality = 0x08,
    StopSounds = 0x09,
    GotoFrame = 0x81,
    GetUrl = 0x83,
    WaitForFrame = 0x8A,
    SetTarget = 0x8B,
    GotoLabel = 0x8C,
    // Version 4: the stack machine.
    Add = 0x0A,
    Subtract = 0x0B,
    Multiply = 0x0C,
    Divide = 0x0D,
    Equals = 0x0E,
    Less = 0x0F,
    And = 0x10,
    Or = 0x11,
    Not = 0x12,
    StringEquals = 0x13,
    StringLength = 0x14,
    StringExtract = 0x15,
    Pop = 0x17,
    ToInteger = 0x18,
    GetVariable = 0x1C,
    SetVariable = 0x1D,
    SetTarget2 = 0x20,
    StringAdd = 0x21,
    GetProperty = 0x22,
    SetProperty = 0x23,
    CloneSprite = 0x24,
    RemoveSprite = 0x25,
    Trace = 0x26,
    StartDrag = 0x27,
    EndDrag = 0x28,
    StringLess = 0x29,
    RandomNumber = 0x30,
    MBStringLength = 0x31,
    CharToAscii = 0x32,
    AsciiToChar = 0x33,
    GetTime = 0x34,
    MBStringExtract = 0x35,
    MBCharToAscii = 0x36,
    MBAsciiToChar = 0x37,
    WaitForFrame2 = 0x8D,
    Push = 0x96,
    Jump = 0x99,
    GetUrl2 = 0x9A,
    If = 0x9D,
    Call = 0x9E,
    GotoFrame2 = 0x9F,
    // Version 5: objects and functions.
    Delete = 0x3A,
    Delete2 = 0x3B,
    DefineLocal = 0x3C,
    CallFunction = 0x3D,
    Return = 0x3E,
    Modulo = 0x3F,
    NewObject = 0x40,
    DefineLocal2 = 0x41,
    InitArray = 0x42,
    InitObject = 0x43,
    TypeOf = 0x44,
    TargetPath = 0x45,
    Enumerate = 0x46,
    Add2 = 0x47,
    Less2 = 0x48,
    Equals2 = 0x49,
    ToNumber = 0x4A,
    ToString = 0x4B,
    PushDuplicate = 0x4C,
    StackSwap = 0x4D,
    GetMember = 0x4E,
    SetMember = 0x4F,
    Increment = 0x50,
    Decrement = 0x51,
    CallMethod = 0x52,
    NewMethod = 0x53,
    BitAnd = 0x60,
    BitOr = 0x61,
    BitXor = 0x62,
    BitLShift = 0x63,
    BitRShift = 0x64,
    BitURShift = 0x65,
    StoreRegister = 0x87,
    ConstantPool = 0x88,
    With = 0x94,
    DefineFunction = 0x9B,
    // Versions 6 and 7.
    InstanceOf = 0x54,
    Enumerate2 = 0x55,
    StrictEquals = 0x66,
    Greater = 0x67,
    StringGreater = 0x68,
    Extends = 0x69,
    Throw = 0x2A,
    CastOp = 0x2B,
    ImplementsOp = 0x2C,
    DefineFunction2 = 0x8E,
    Try = 0x8F,
};

// The type byte before each value of ActionPush.
enum class PushKind : uint8_t {
    String = 0,
    Float = 1,
    Null = 2,
    Undefined = 3,
    Register = 4,
    Boolean = 5,
    Double = 6,
    Integer = 7,
    Constant8 = 8,
    Constant16 = 9,
};

// DefineFunction2's two flag bytes read as a little-endian 16-bit value.
enum FunctionFlag : uint16_t {
    kPreloadThis = 1 << 0,
    kSuppressThis = 1 << 1,
    kPreloadArguments = 1 << 2,
    kSuppressArguments = 1 << 3,
    kPreloadSuper = 1 << 4,
    kSuppressSuper = 1 << 5,
    kPreloadRoot = 1 << 6,
    kPreloadParent = 1 << 7,
    kPreloadGlobal = 1 << 8,
};

// ActionTry's flag byte.
enum TryFlag : uint8_t {
    kTryHasCatchBlock = 1 << 0,
    kTryHasFinallyBlock = 1 << 1,
    kTryCatchesInRegister = 1 << 2,
};

// ActionGetURL2's flag byte: the two low bits, and the way variables are sent in the
// two high bits.
enum GetUrl2Flag : uint8_t {
    kLoadVariables = 1 << 0,
    kLoadIntoClip = 1 << 1,
    kSendWithGet = 1 << 6,
    kSendWithPost = 2 << 6,
};

}  // namespace swfbuild
