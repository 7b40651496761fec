// What the flash sequence reads in the running firmware and in the new
// image: the board identification, the firmware volumes, the preserved
// board-specific block and the record store.
#pragma once

#include <cstdint>

namespace flash {

// The board identification record in the top window, or null.
const unsigned char *find_board_id();
// 0, or the status of the first board check that fails.
std::uint32_t check_board(const unsigned char *board_id);

int firmware_volumes_present();
// Copies the running firmware's "BSA_" payload into the image.
void preserve_bsa_block(unsigned char *image);
// Whether the image's record store holds a "SICF" record to merge.
bool has_sicf_record(const unsigned char *image);
// Replaces the image's record store with the flash's records and the
// image's "SICF" record, built in scratch (kRecordStoreSize bytes); 1 when
// the store is to be written.
int merge_record_store(unsigned char *image, unsigned char *scratch);

}  // namespace flash
