#!/bin/bash
# Replaces the installed program with its new version once the running program has ended, then
# starts the new one. Every step is logged to the system log and to a log file.

# --- logging -------------------------------------------------------------------------------------
log_cmd() {
    if command -v logger >/dev/null 2>&1; then
        logger -t "App Update Script" -- "$*" 2>/dev/null
    fi
    printf '%s %s\n' "$(date '+%Y-%m-%d %H:%M:%S')" "$*" >>"$LOG_FILE" 2>/dev/null
}

# --- filled in by the program ----------------------------------------------------------------------
APP_NAME=@@APP_NAME@@
APP_PARENT=@@APP_PARENT@@
APP_VERSION=@@APP_VERSION@@
NEW_APP_NAME=@@NEW_APP_NAME@@
NEW_APP_PARENT=@@NEW_APP_PARENT@@
TEMP_FOLDER_PATH=@@TEMP_FOLDER@@
APP_PID=@@APP_PID@@
LOG_FILE=@@LOG_FILE@@
WAIT_CHECKS=@@WAIT_CHECKS@@
WAIT_SECONDS=@@WAIT_SECONDS@@
MOVE_COMMAND=@@MOVE_COMMAND@@

# --- the replacement -------------------------------------------------------------------------------
readonly true=1
readonly false=0
readonly PROGRAM="Contents/bin/palstora"

APP_PATH="$APP_PARENT/$APP_NAME"
NEW_APP_PATH="$NEW_APP_PARENT/$NEW_APP_NAME"
RENAMED_APP_NAME="$APP_NAME-$(date +%Y%m%d%H%M%S)"
RENAMED_APP_PATH="$APP_PARENT/$RENAMED_APP_NAME"

move_exactly() {
    "$MOVE_COMMAND" -T -- "$1" "$2"
}

# Nothing is left behind when the update cannot go on: the unpacked copy is never used again.
give_up() {
    log_cmd "$1"
    rm -rf -- "$NEW_APP_PARENT"
    rm -rf -- "$TEMP_FOLDER_PATH"
    exit 1
}

# The new program inherits this folder as its working folder; the script's own folder is removed.
cd -- "$APP_PARENT" 2>/dev/null || cd /

log_cmd "STARTING UPDATE OF $APP_NAME"

# Wait for the running program's process to end.
counter="$WAIT_CHECKS"
while kill -0 "$APP_PID" 2>/dev/null; do
    log_cmd "Checking to see if process $APP_PID has ended, $counter"
    sleep "$WAIT_SECONDS"
    counter=$((counter - 1))
    if [ "$counter" -le 0 ]; then
        give_up "ERROR: Could not update app, it never quit"
    fi
done

if [ -L "$NEW_APP_PATH" ] || [ ! -d "$NEW_APP_PATH" ] || [ -L "$NEW_APP_PATH/$PROGRAM" ] ||
    [ ! -f "$NEW_APP_PATH/$PROGRAM" ] || [ ! -x "$NEW_APP_PATH/$PROGRAM" ]; then
    give_up "ERROR: the new version at $NEW_APP_PATH holds no program; nothing was changed"
fi
if [ -L "$APP_PATH" ] || [ ! -d "$APP_PATH" ] || [ ! -f "$APP_PATH/$PROGRAM" ]; then
    give_up "ERROR: no installed program at $APP_PATH; nothing was changed"
fi

PROCEED=$true

log_cmd "Renaming old application $APP_NAME to $RENAMED_APP_NAME"
if move_exactly "$APP_PATH" "$RENAMED_APP_PATH"; then
    log_cmd "...confirmed"
else
    log_cmd "Could not rename old application to $RENAMED_APP_PATH"
    PROCEED=$false
fi

if [ "$PROCEED" -eq "$true" ]; then
    log_cmd "Moving new application $NEW_APP_PATH to folder $APP_PARENT"
    if move_exactly "$NEW_APP_PATH" "$APP_PATH"; then
        log_cmd "...confirmed"
    else
        log_cmd "Could not move in new application"
        log_cmd "Attempting to restore old application and launch it"
        if [ ! -e "$APP_PATH" ] && move_exactly "$RENAMED_APP_PATH" "$APP_PATH" && [ -x "$APP_PATH/$PROGRAM" ]; then
            log_cmd "...old application restored"
            nohup "$APP_PATH/$PROGRAM" --update-fail >/dev/null 2>&1 &
        else
            log_cmd "ERROR: the old application could not be restored; it is at $RENAMED_APP_PATH"
        fi
        PROCEED=$false
    fi
fi

if [ "$PROCEED" -eq "$false" ]; then
    give_up "The update was not installed"
fi

if [ "$PROCEED" -eq "$true" ]; then
    log_cmd "Removing old application $RENAMED_APP_NAME"
    rm -rf -- "$RENAMED_APP_PATH"
    log_cmd "Removing unpack folder $NEW_APP_PARENT"
    rm -rf -- "$NEW_APP_PARENT"
    log_cmd "Starting new application at $APP_PATH"
    nohup "$APP_PATH/$PROGRAM" "--update-success=$APP_VERSION" >/dev/null 2>&1 &
    log_cmd "Removing temp folder"
    rm -rf -- "$TEMP_FOLDER_PATH"
fi
