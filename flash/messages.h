// The texts left in KAFU_message: each stage copies the text of its own
// failure before it runs, and a call that succeeds ends with its success text.
#pragma once

namespace flash {

inline constexpr char kMessageValidated[] = "Image validation sucessfully completed. ";
inline constexpr char kMessageUpdated[] = "BIOS update successfully completed. ";
inline constexpr char kMessageImageRead[] = "Image read successfully completed.";
inline constexpr char kMessageIntegrity[] = "Image integrity check failed.";
inline constexpr char kMessageOutdated[] = "Image outdated. ";
inline constexpr char kMessageDriver[] = "Driver shell error.";
inline constexpr char kMessageBiosSize[] = "Incorrect bios size in DMI.";
inline constexpr char kMessageFormat[] =
    "The file format is not correct. Ensure that the filename extension is .CAP.";
inline constexpr char kMessageSecureLoad[] = "Failed to securely load BIOS.";
inline constexpr char kMessageSecurity[] = "Security verification failed.";
inline constexpr char kMessageBackupRefused[] = "BIOS backup is not supported due to security policy.";
inline constexpr char kMessageWriteFailed[] = "BIOS update failed: flash erase or write error.";
inline constexpr char kMessageUpdateFlagNotSet[] =
    "BIOS update completed, but the update flag could not be set.";

// Copies the text and its terminator into KAFU_message, nothing beyond.
void set_message(const char *text);

}  // namespace flash
