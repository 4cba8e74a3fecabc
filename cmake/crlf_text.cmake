# cmake -DINPUT=FILE -DOUTPUT=FILE -P crlf_text.cmake: INPUT with every line
# ended by CR LF, for Windows.
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
