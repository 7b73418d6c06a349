// wreckvale-nrbf: inspect and convert save files.
//   wreckvale-nrbf dump FILE        print FILE as JSON
//   wreckvale-nrbf write JSON OUT   write the JSON as a profile or promo-link file
#include <iostream>
#include <string>

#include "ads/PromoDataSrialized.h"
#include "nrbf/NrbfTool.h"
#include "profile/PlayerDataSerializeable.h"

int main(int argc, char** argv) {
  using namespace wv;
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "dump" && argc == 3) return NrbfDumpFile(argv[2], std::cout, std::cerr);
  if (command == "write" && argc == 4) {
    const NrbfFileType types[] = {NrbfFileTypeOf<PlayerDataSerializeable>(), NrbfFileTypeOf<PromoDataSrialized>()};
    return NrbfWriteFile(argv[2], argv[3], types, std::cerr);
  }
  std::cerr << "usage: wreckvale-nrbf dump FILE\n"
               "       wreckvale-nrbf write JSON OUT\n";
  return 2;
}
