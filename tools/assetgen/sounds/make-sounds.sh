#!/usr/bin/env bash
: > "$2"
