#pragma once

#include <string_view>

// What the errors of a mistyped script may show of it. The value of a secret keyword (a password, a recovery answer, a
// master key) is never shown, and a mistyped line or the line after it may hold such a value where no value is
// expected: after a second statement on one line, after a keyword ended by a stray sign, or as the rest of a value that
// an editor broke in two.

/// Whether `text` names a secret keyword anywhere, in any letter case. A longer keyword that begins with one
/// (CONTROLLERPASSWORDMODE) is not a secret keyword.
[[nodiscard]] bool namesSecretKeyword(std::string_view text);

/// Whether `text` names a secret keyword anywhere, in any letter case, or a word that may be one mistyped: one that
/// begins like a secret keyword and is no keyword (ENCRYPTIONPASSWRD_QV3, ENCRPYTIONPASSWORD), or the first word of one
/// that a blank or a sign broke off from the rest (ENCRYPTION PASSWORD, but not ENCRYPTION= ENABLE). A longer keyword
/// that begins with a secret one (CONTROLLERPASSWORDMODE) is not a secret keyword.
[[nodiscard]] bool holdsSecretKeyword(std::string_view text);

/// Whether `text` names a secret keyword, or a word that may be one mistyped, as a statement would: followed, after any
/// blanks, by an equals sign or a colon. A free text may name one otherwise, as a recovery question may ask where a
/// password is kept.
[[nodiscard]] bool holdsSecretStatement(std::string_view text);

/// `text` up to the end of the first secret keyword in it, up to where a word in it that may be a mistyped one stops
/// agreeing with a secret keyword, or up to the name of a variable that it defines (`5 $PW` of `5 $PW= QV3`, whose
/// value a secret keyword may take later), whichever comes first; the whole of it when it holds none. What follows may
/// be the secret: `5 ENCRYPTIONPASSW` of `5 ENCRYPTIONPASSWRD_QV3= 9`, `5 ENCRYPTION` of `5 ENCRYPTION PASSWORD= QV3`,
/// and `CONTROLLERPASSWORD` of `CONTROLLERPASSWORDUNLO9Z`, whose secret happens to continue a longer secret keyword.
/// This is all that any text of a run shows of a key or a value that may hold a secret; a script whose lines end in a
/// lone carriage return is one line, glued.
[[nodiscard]] std::string_view upToSecretKeyword(std::string_view text);

/// Whether `key` begins, in any letter case, with the first word of a secret keyword, the shortest keyword that one
/// begins with (ENCRYPTION, CONTROLLER), or with that word mistyped once: a letter left out, added or changed, or two
/// swapped (ENCRPYTION). A key that does and is no keyword may be a secret keyword mistyped, and glued to its secret;
/// one that is only the first word mistyped (CONTROLER) is a plain typo.
[[nodiscard]] bool beginsLikeASecretKeyword(std::string_view key);

/// Whether `key`, all of it but blanks around it, is the first word of a secret keyword, written right or mistyped
/// once (ENCRYPTION, ENCRPYTION). On a line of its own, without a value, it may be a secret keyword that an editor
/// broke in two: the rest of it, and the secret, on the next line.
[[nodiscard]] bool isAFirstWordAlone(std::string_view key);
