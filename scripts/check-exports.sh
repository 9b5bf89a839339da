#!/usr/bin/env bash
# check-exports.sh LIBRARY PREFIX [EXPECTED-LIST]
# Every defined dynamic symbol of LIBRARY must be a function named PREFIX_...; with EXPECTED-LIST (one
# name per line), the exported names must be exactly that list.
set -euo pipefail
lib=$1 prefix=$2 expected=${3:-}
symbols=$(nm -D --defined-only "$lib")
bad=$(printf '%s\n' "$symbols" | awk -v p="${prefix}_" 'NF==3 && ($2!="T" || index($3,p)!=1) {print}')
if [ -n "$bad" ]; then
  echo "$lib exports symbols that are not ${prefix}_ functions:"
  printf '%s\n' "$bad"
  exit 1
fi
if [ -n "$expected" ]; then
  if ! diff <(printf '%s\n' "$symbols" | awk 'NF==3 {print $3}' | sort) <(grep -v '^#' "$expected" | sed '/^$/d' | sort); then
    echo "$lib: exported names differ from $expected (< exported, > expected)"
    exit 1
  fi
fi
count=$(printf '%s\n' "$symbols" | awk 'NF==3' | wc -l)
echo "$lib: $count ${prefix}_ functions"
