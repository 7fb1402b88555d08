// Stands in for /usr/bin/curl: records its arguments and prints a prepared output.
//   FAKE_CURL_RECORD  file that receives the arguments, each followed by a NUL byte
//   FAKE_CURL_OUTPUT  file whose bytes are written to standard output unchanged
//   FAKE_CURL_EXIT    exit status (default 0)
//   FAKE_CURL_HANG    when set, waits for a signal after writing
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (const char* record = std::getenv("FAKE_CURL_RECORD")) {
    std::ofstream out(record, std::ios::binary);
    for (int i = 1; i < argc; ++i) out << argv[i] << '\0';
  }
  if (const char* output = std::getenv("FAKE_CURL_OUTPUT")) {
    std::ifstream in(output, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
  }
  if (std::getenv("FAKE_CURL_HANG")) {
    for (;;) pause();
  }
  const char* code = std::getenv("FAKE_CURL_EXIT");
  return code ? std::atoi(code) : 0;
}
