// Compiled as a file of one room that includes one header; whether it compiles is the room's
// include path's answer to whether that room may use the header.
#include KBL_INCLUDED_HEADER
